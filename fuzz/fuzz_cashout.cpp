// The cash-out client's readers of what the service sends and what its cache holds, any bytes:
// the first byte picks the reader (configuration answer or cached file, clock answer, review
// answer), the rest is the text. Each gives a value or a refusal; nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/cashout_client/QxWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_Data, size_t i_Size) {
    engine::Log::setEnabled(false);
    if (i_Size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(i_Data) + 1, i_Size - 1);
    switch (i_Data[0] % 3) {
        case 0: {
            // The configuration answer; the cached qx_config.dat is the same text read back.
            if (auto config = QxNS::QxWire::ParseConfig(text)) {
                (void)config->IsOK();
                for (const auto& item : config->items)
                    if (item.value <= 0) __builtin_trap();  // an item worth nothing is never kept
            }
            break;
        }
        case 1:
            (void)QxNS::QxWire::ParseTimestamp(text);
            break;
        default: {
            // The review answer: a state code and a review id, or a refusal.
            if (auto answer = QxNS::QxWire::ParseObject(text)) {
                (void)QxNS::QxWire::ParseStateCode(*answer);
                auto data = answer->find("data");
                if (data != answer->end() && data->is_object()) {
                    auto id = data->find("review_id");
                    if (id != data->end() && id->is_string()) (void)id->get<std::string>();
                }
            } else {
                (void)QxNS::QxWire::WhyNotAnObject(text);
            }
            break;
        }
    }
    return 0;
}

#pragma once
// Stand-in for the game-analytics service: started with the allowed values of three custom
// dimensions, it takes design events (a name of one to five non-empty parts joined by ':', with
// an optional number) and progression events (start, complete or fail of one to three names,
// with an optional score).
//
// Every accepted event becomes one JSON line of "analytics.jsonl" in the data folder (opened on
// the first event; the lines of a frame are written together by flush(), which the game calls at
// the end of every frame and before it exits, so no frame writes the file once per event), is
// kept in memory (the last k_MemoryLimit) and raised on onEvent. Events before the start, malformed names and dimension values outside
// their allowed list are refused with a log line; a file that cannot be written is logged once
// and the events still reach memory and listeners. Nothing here throws.
//
// Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/services/DataFolder.h"

namespace engine {

enum class eProgressionStatus { Start, Complete, Fail };

class GameAnalytics {
public:
    using Record = nlohmann::ordered_json;

    static constexpr size_t k_MemoryLimit = 1000;
    static constexpr const char* k_FileName = "analytics.jsonl";
    // Past this size the file is turned over to k_FileName + ".1".
    static constexpr std::uintmax_t k_MaxFileBytes = std::uintmax_t{1} << 20;
    static constexpr int k_DimensionSlots = 3;

    // Raised with every accepted event, after it is written and kept.
    static inline Event<const Record&> onEvent;

    // Folder of the event file; closes the file in use. Without a folder events stay in memory.
    static void setDataFolder(const DataFolder& i_Folder);
    static void clearDataFolder();
    // Writes the events not yet in the file. Changing or clearing the folder and reset() flush too.
    static void flush();

    // Starts (or starts again) with the allowed values of custom dimensions 01, 02 and 03;
    // the dimensions in force are cleared.
    static void initialize(std::vector<std::string> i_Dimensions01, std::vector<std::string> i_Dimensions02,
                           std::vector<std::string> i_Dimensions03);
    static bool isInitialized();

    static void addDesignEvent(const std::string& i_EventId);
    static void addDesignEvent(const std::string& i_EventId, double i_Value);

    // i_Progression03 needs i_Progression02; i_Progression01 must not be empty.
    static void addProgressionEvent(eProgressionStatus i_Status, const std::string& i_Progression01,
                                    const std::string& i_Progression02 = {}, const std::string& i_Progression03 = {},
                                    std::optional<int> i_Score = std::nullopt);

    // A value of the slot's allowed list, or "" to clear; anything else is refused and the
    // dimension keeps its value. Accepted values are carried by every later event.
    static void setCustomDimension01(const std::string& i_Value) { setCustomDimension(1, i_Value); }
    static void setCustomDimension02(const std::string& i_Value) { setCustomDimension(2, i_Value); }
    static void setCustomDimension03(const std::string& i_Value) { setCustomDimension(3, i_Value); }
    // Value in force of slot 1 to 3; "" when unset or out of range.
    static std::string customDimension(int i_Slot);

    // The last k_MemoryLimit accepted events, oldest first.
    static const std::deque<Record>& recorded();
    static void clearRecorded();

    // Stops the service, forgets its lists, dimensions, memory and folder (tests).
    static void reset();

private:
    static void setCustomDimension(int i_Slot, const std::string& i_Value);
    static void emit(Record i_Record);
};

const char* toString(eProgressionStatus i_Status);

}  // namespace engine

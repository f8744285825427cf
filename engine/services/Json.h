#pragma once
// Loading configuration records from JSON. A record keeps its default member initialisers
// for every key the file leaves out; keys the file holds overwrite them after a type check.
//
// A record opts in with either a member `void read(engine::JsonReader&)` or a free
// `void readJson(engine::JsonReader&, T&)` in its own namespace (found by ADL), calling
// `field("Name", m_Member)` for each member:
//
//     struct Limits { int maxMoves = 30; std::vector<float> speeds; };
//     void readJson(engine::JsonReader& r, Limits& o) { r.field("MaxMoves", o.maxMoves); r.field("Speeds", o.speeds); }
//
// Built in: bool, integers (range-checked), float, double, std::string, enums (as their
// integer value), std::vector<T> (replaced as a whole), std::array<T, N> (exactly N items).
#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

// Bad configuration: the message names the file and the place, ready to show or log.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonReader;

namespace json_detail {
template <class T>
concept HasMemberRead = requires(T& t, JsonReader& r) { t.read(r); };
template <class T>
concept HasFreeRead = requires(T& t, JsonReader& r) { readJson(r, t); };
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
} // namespace json_detail

// One JSON node plus where it sits ("SettingsData.CellColors[3].r") in which file.
class JsonReader {
public:
    // o_UnknownKeys, when given, receives the place of every object key no field() asked for.
    JsonReader(const Json& i_Node, std::string i_File, std::string i_Place = {},
               std::vector<std::string>* o_UnknownKeys = nullptr);

    // Overwrites io_Value from key i_Name if this object has it; leaves it alone otherwise.
    // Throws ConfigError if this node is not an object or the value has the wrong type.
    template <class T>
    void field(const char* i_Name, T& io_Value) {
        const Json* child = member(i_Name);
        if (child) {
            JsonReader(*child, m_File, childPlace(i_Name), m_UnknownKeys).read(io_Value);
        }
    }

    // Overwrites io_Value from this whole node.
    template <class T>
    void read(T& io_Value);

    bool has(const char* i_Name) const;
    const Json& node() const { return m_Node; }
    const std::string& file() const { return m_File; }
    const std::string& place() const { return m_Place; }

    // Throws ConfigError "<file>: at <place>: expected <i_Expected>, found <this node>".
    [[noreturn]] void failExpected(const std::string& i_Expected) const;
    // Throws ConfigError "<file>: at <place>: <i_Message>".
    [[noreturn]] void fail(const std::string& i_Message) const;

private:
    const Json* member(const char* i_Name);
    std::string childPlace(const std::string& i_Suffix) const;
    void reportUnknownKeys() const;

    void readBool(bool& o_Value) const;
    std::int64_t readSigned(std::int64_t i_Min, std::int64_t i_Max) const;
    std::uint64_t readUnsigned(std::uint64_t i_Max) const;
    double readNumber(double i_MaxMagnitude) const;
    void readString(std::string& o_Value) const;
    void expectArray(size_t i_RequiredSize, bool i_SizeFixed) const;

    const Json& m_Node;
    std::string m_File;
    std::string m_Place;
    std::vector<std::string>* m_UnknownKeys;
    std::vector<std::string> m_AskedKeys;
};

template <class T>
void JsonReader::read(T& io_Value) {
    if constexpr (json_detail::HasMemberRead<T> || json_detail::HasFreeRead<T>) {
        if constexpr (json_detail::HasMemberRead<T>) {
            io_Value.read(*this);
        } else {
            readJson(*this, io_Value);
        }
        reportUnknownKeys();
    } else if constexpr (std::is_same_v<T, bool>) {
        readBool(io_Value);
    } else if constexpr (std::is_enum_v<T>) {
        auto raw = static_cast<std::underlying_type_t<T>>(io_Value);
        read(raw);
        io_Value = static_cast<T>(raw);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        io_Value = static_cast<T>(readSigned(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else if constexpr (std::is_integral_v<T>) {
        io_Value = static_cast<T>(readUnsigned(std::numeric_limits<T>::max()));
    } else if constexpr (std::is_floating_point_v<T>) {
        io_Value = static_cast<T>(readNumber(static_cast<double>(std::numeric_limits<T>::max())));
    } else if constexpr (std::is_same_v<T, std::string>) {
        readString(io_Value);
    } else if constexpr (json_detail::IsVector<T>::value) {
        expectArray(0, false);
        T items;
        items.reserve(m_Node.size());
        for (size_t i = 0; i < m_Node.size(); ++i) {
            typename T::value_type item{};
            JsonReader(m_Node[i], m_File, m_Place + "[" + std::to_string(i) + "]", m_UnknownKeys).read(item);
            items.push_back(std::move(item));
        }
        io_Value = std::move(items);
    } else if constexpr (json_detail::IsArray<T>::value) {
        expectArray(std::tuple_size_v<T>, true);
        T items{};
        for (size_t i = 0; i < items.size(); ++i) {
            JsonReader(m_Node[i], m_File, m_Place + "[" + std::to_string(i) + "]", m_UnknownKeys).read(items[i]);
        }
        io_Value = std::move(items);
    } else {
        static_assert(sizeof(T) == 0,
                      "no JSON reader for this type: add a member read(JsonReader&) or a free readJson(JsonReader&, T&)");
    }
}

// Parses i_Text; i_SourceName names it in messages. Throws ConfigError for malformed JSON,
// giving line and column.
Json parseJsonText(const std::string& i_Text, const std::string& i_SourceName);

// Reads i_Text into io_Out, which keeps its current values for anything the text leaves out.
// All-or-nothing: on ConfigError io_Out is unchanged. i_RootPlace prefixes every place.
template <class T>
void loadConfigText(const std::string& i_Text, const std::string& i_SourceName, T& io_Out,
                    std::vector<std::string>* o_UnknownKeys = nullptr, const std::string& i_RootPlace = {}) {
    const Json root = parseJsonText(i_Text, i_SourceName);
    T result = io_Out;
    JsonReader(root, i_SourceName, i_RootPlace, o_UnknownKeys).read(result);
    io_Out = std::move(result);
}

// Whole file as text; throws ConfigError naming the file if it cannot be read.
std::string readConfigFileText(const std::string& i_Path);

// loadConfigText on the contents of the file at i_Path.
template <class T>
void loadConfigFile(const std::string& i_Path, T& io_Out, std::vector<std::string>* o_UnknownKeys = nullptr,
                    const std::string& i_RootPlace = {}) {
    loadConfigText(readConfigFileText(i_Path), i_Path, io_Out, o_UnknownKeys, i_RootPlace);
}

// Logs a ConfigError or the list of unknown keys (one warning line) for i_Path.
void logUnknownConfigKeys(const std::string& i_Path, const std::vector<std::string>& i_UnknownKeys);
void logConfigError(const ConfigError& i_Error);

// loadConfigFile that never throws: logs the error and returns false with io_Out unchanged.
// Unknown keys are logged once as a warning.
template <class T>
bool tryLoadConfigFile(const std::string& i_Path, T& io_Out, const std::string& i_RootPlace = {}) {
    std::vector<std::string> unknown;
    try {
        loadConfigFile(i_Path, io_Out, &unknown, i_RootPlace);
    } catch (const ConfigError& e) {
        logConfigError(e);
        return false;
    }
    logUnknownConfigKeys(i_Path, unknown);
    return true;
}

} // namespace engine

/*
 * Checks game events, turns each accepted one into a JSON record and passes it to a bounded list
 * in memory, a file in the data folder and the listeners of onEvent. The calls share one
 * ServiceState, and events are dropped until initialize() has run. emit() stamps the current
 * dimensions on a record and queues its text in pending; the file is touched later, by flush(), a
 * change of folder or reset(). A file error stops file output until a folder is set again or the
 * service is reset, while memory and listeners carry on.
 */
#include "engine/sdk/GameAnalytics.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr size_t k_MaxDesignParts = 5;

// pending and fileBytes belong to the current folder: a change of folder first writes out pending,
// and writeLine() measures fileBytes again whenever the stream is closed.
struct ServiceState {
    bool initialized = false;
    // Index 0 holds the values allowed for slot 1; dimensions below is laid out the same way.
    std::array<std::vector<std::string>, GameAnalytics::k_DimensionSlots> allowed;
    std::array<std::string, GameAnalytics::k_DimensionSlots> dimensions;
    std::deque<GameAnalytics::Record> recorded;

    std::optional<DataFolder> folder;
    // The event file's path, worked out once a folder is set (empty when the name is refused).
    std::optional<std::string> path;
    // Lines not yet in the file: written together by flush(), once a frame.
    std::vector<std::string> pending;
    std::ofstream out;
    // Bytes in the file now, so it can be turned over before it passes the cap.
    std::uintmax_t fileBytes = 0;
    // Set once the file failed to open or write; cleared by a new folder.
    bool fileFailed = false;
    bool notStartedLogged = false;
};

ServiceState& state() {
    static ServiceState s_State;
    return s_State;
}

// Does not write pending, so callers run writePending() first. Clearing the stream's error bits
// and fileFailed gives the next folder a fresh try after an earlier failure.
void closeFile(ServiceState& io_State) {
    if (io_State.out.is_open()) io_State.out.close();
    io_State.out.clear();
    io_State.fileFailed = false;
}

// Walks the parts between colons and refuses an empty one wherever it stands. "a:b" has two parts
// and passes; "a::b" and "a:" fail on a length of 0, and "a:b:c:d:e:f" fails with six parts.
bool isValidDesignName(const std::string& i_EventId) {
    if (i_EventId.empty()) return false;
    size_t parts = 0;
    size_t begin = 0;
    while (true) {
        const size_t end = i_EventId.find(':', begin);
        const size_t length = (end == std::string::npos ? i_EventId.size() : end) - begin;
        if (length == 0) return false;
        ++parts;
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return parts <= k_MaxDesignParts;
}

// True means the caller must drop its event. The first drop is logged and later ones are silent
// until initialize() or reset() clears the flag.
bool refuseWhenNotStarted(const std::string& i_What) {
    ServiceState& s = state();
    if (s.initialized) return false;
    if (!s.notStartedLogged) {
        Log::warn("GameAnalytics: not started; dropping " + i_What + " (further drops are not logged)");
        s.notStartedLogged = true;
    }
    return true;
}

// The file would otherwise grow by every launch's events for ever: past the cap it becomes
// "analytics.jsonl.1" (replacing the older one) and a new file starts, so at most two caps'
// worth stay on the device.
void turnOverIfFull(ServiceState& io_State, const std::string& i_Path, size_t i_NextLine) {
    // A line that fills the file exactly to the cap still fits: with a cap of 100, 60 + 40 stays
    // and 60 + 41 turns over.
    if (io_State.fileBytes + i_NextLine <= GameAnalytics::k_MaxFileBytes) return;
    // Closed before the rename, so buffered lines land in the old file and platforms that refuse
    // to rename an open file can do it. writeLine() then opens the new one.
    if (io_State.out.is_open()) io_State.out.close();
    io_State.out.clear();
    std::error_code ec;
    std::filesystem::rename(i_Path, i_Path + ".1", ec);
    if (ec) {
        Log::warn("GameAnalytics: cannot turn over " + i_Path + ": " + ec.message() + "; starting it afresh");
        std::filesystem::remove(i_Path, ec);
    }
    io_State.fileBytes = 0;
}

// Without a folder the line is not queued, so events from before setDataFolder() stay out of the
// file.
void keepLine(ServiceState& io_State, const GameAnalytics::Record& i_Record) {
    if (!io_State.folder || io_State.fileFailed) return;
    // An indent of -1 keeps the record on one line, which the line-based file needs. The replace
    // handler swaps invalid UTF-8 for a replacement character, where the default would throw.
    io_State.pending.push_back(i_Record.dump(-1, ' ', false, GameAnalytics::Record::error_handler_t::replace) + '\n');
}

// One line into the file (buffered; the caller flushes). False once the file failed.
bool writeLine(ServiceState& io_State, const std::string& i_Line) {
    if (!io_State.folder || io_State.fileFailed) return false;
    const std::optional<std::string>& path = io_State.path;
    // The size is read from disk when the stream is closed, because the file is opened for
    // appending and earlier launches' bytes count toward the cap. A missing file sets ec and
    // counts as 0.
    if (path && !io_State.out.is_open()) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(*path, ec);
        io_State.fileBytes = ec ? 0 : size;
    }
    // Has to run before the open below, since it may close and rename the file this line would
    // have gone to.
    if (path) turnOverIfFull(io_State, *path, i_Line.size());
    if (!io_State.out.is_open()) {
        std::error_code ec;
        if (path) std::filesystem::create_directories(io_State.folder->root(), ec);
        if (path && !ec) io_State.out.open(*path, std::ios::out | std::ios::app);
        // Covers a refused file name, a folder that cannot be made and a failed open. Setting
        // fileFailed means the error is logged once, not for each line.
        if (!path || ec || !io_State.out.is_open()) {
            Log::error("GameAnalytics: cannot open " + io_State.folder->root() + "/" + GameAnalytics::k_FileName +
                       (ec ? ": " + ec.message() : std::string()) + "; events are kept in memory only");
            io_State.fileFailed = true;
            return false;
        }
    }
    io_State.out << i_Line;
    io_State.fileBytes += i_Line.size();
    return true;
}

void writePending(ServiceState& io_State) {
    if (io_State.pending.empty()) return;
    // Taken out of the state up front, so lines left after a failure are dropped from the file
    // queue and not retried.
    auto lines = std::move(io_State.pending);
    io_State.pending.clear();
    bool wrote = false;
    for (const std::string& line : lines) {
        // Turning over closes the file, which writes what went before.
        if (!writeLine(io_State, line)) break;
        wrote = true;
    }
    if (!wrote || !io_State.out.is_open()) return;
    // Writes are buffered, so an error such as a full disk may show only after the flush; the
    // stream is therefore tested after it.
    io_State.out.flush();
    if (!io_State.out) {
        Log::error("GameAnalytics: cannot write " + io_State.folder->root() + "/" + GameAnalytics::k_FileName +
                   "; events are kept in memory only");
        io_State.out.close();
        io_State.fileFailed = true;
    }
}

}  // namespace

const char* toString(eProgressionStatus i_Status) {
    switch (i_Status) {
        case eProgressionStatus::Start: return "Start";
        case eProgressionStatus::Complete: return "Complete";
        case eProgressionStatus::Fail: return "Fail";
    }
    // Reached by a value that matches none of the cases.
    return "Unknown";
}

// Waiting lines go to the old folder before the switch; in the other order they would end up in
// the new one.
void GameAnalytics::setDataFolder(const DataFolder& i_Folder) {
    ServiceState& s = state();
    writePending(s);
    closeFile(s);
    s.folder = i_Folder;
    s.path = s.folder->path(k_FileName);
}

void GameAnalytics::clearDataFolder() {
    ServiceState& s = state();
    writePending(s);
    closeFile(s);
    s.folder.reset();
    s.path.reset();
}

void GameAnalytics::flush() { writePending(state()); }

// May be called again: the allowed lists are replaced, the chosen dimensions cleared and another
// start record sent. As the dimensions are cleared first, the start record carries none.
void GameAnalytics::initialize(std::vector<std::string> i_Dimensions01, std::vector<std::string> i_Dimensions02,
                               std::vector<std::string> i_Dimensions03) {
    ServiceState& s = state();
    s.allowed = {std::move(i_Dimensions01), std::move(i_Dimensions02), std::move(i_Dimensions03)};
    s.dimensions = {};
    s.initialized = true;
    s.notStartedLogged = false;
    Record r;
    r["kind"] = "start";
    r["dimensions01"] = s.allowed[0];
    r["dimensions02"] = s.allowed[1];
    r["dimensions03"] = s.allowed[2];
    emit(std::move(r));
}

bool GameAnalytics::isInitialized() { return state().initialized; }

void GameAnalytics::addDesignEvent(const std::string& i_EventId) {
    if (refuseWhenNotStarted("design event '" + i_EventId + "'")) return;
    if (!isValidDesignName(i_EventId)) {
        Log::warn("GameAnalytics: refusing design event '" + i_EventId + "' (1 to 5 non-empty parts joined by ':')");
        return;
    }
    Record r;
    r["kind"] = "design";
    r["name"] = i_EventId;
    emit(std::move(r));
}

// Kept apart from the form without a value so that a value of 0 is recorded as 0, while the other
// form leaves the key out.
void GameAnalytics::addDesignEvent(const std::string& i_EventId, double i_Value) {
    if (refuseWhenNotStarted("design event '" + i_EventId + "'")) return;
    if (!isValidDesignName(i_EventId)) {
        Log::warn("GameAnalytics: refusing design event '" + i_EventId + "' (1 to 5 non-empty parts joined by ':')");
        return;
    }
    Record r;
    r["kind"] = "design";
    r["name"] = i_EventId;
    r["value"] = i_Value;
    emit(std::move(r));
}

void GameAnalytics::addProgressionEvent(eProgressionStatus i_Status, const std::string& i_Progression01,
                                        const std::string& i_Progression02, const std::string& i_Progression03,
                                        std::optional<int> i_Score) {
    if (refuseWhenNotStarted(std::string("progression event ") + toString(i_Status))) return;
    // Names may be missing only from the end: "w1" and "w1", "l2" pass, but "w1", "", "l3" is
    // refused, as the array would close the gap and make "l3" look like the second name.
    if (i_Progression01.empty() || (!i_Progression03.empty() && i_Progression02.empty())) {
        Log::warn(std::string("GameAnalytics: refusing progression event ") + toString(i_Status) + " '" + i_Progression01 +
                  ":" + i_Progression02 + ":" + i_Progression03 + "' (names fill from the first)");
        return;
    }
    Record r;
    r["kind"] = "progression";
    r["status"] = toString(i_Status);
    // array() keeps a single name as a one-element array, so readers find the same type for one,
    // two or three names.
    nlohmann::ordered_json names = nlohmann::ordered_json::array({i_Progression01});
    if (!i_Progression02.empty()) names.push_back(i_Progression02);
    if (!i_Progression03.empty()) names.push_back(i_Progression03);
    r["progression"] = std::move(names);
    // Tests whether a score was given, not its value, so a score of 0 is written.
    if (i_Score) r["score"] = *i_Score;
    emit(std::move(r));
}

void GameAnalytics::setCustomDimension(int i_Slot, const std::string& i_Value) {
    ServiceState& s = state();
    const std::string slotName = "custom dimension 0" + std::to_string(i_Slot);
    if (refuseWhenNotStarted(slotName)) return;
    auto& allowed = s.allowed[static_cast<size_t>(i_Slot - 1)];
    // An empty value skips the allowed list and clears the slot. A refused value leaves the
    // earlier one in force for later events.
    if (!i_Value.empty() && std::find(allowed.begin(), allowed.end(), i_Value) == allowed.end()) {
        Log::warn("GameAnalytics: refusing " + slotName + " value '" + i_Value + "' (not in its allowed list); it stays '" +
                  s.dimensions[static_cast<size_t>(i_Slot - 1)] + "'");
        return;
    }
    s.dimensions[static_cast<size_t>(i_Slot - 1)] = i_Value;
}

std::string GameAnalytics::customDimension(int i_Slot) {
    // A slot outside the range answers with an empty string, the same as a slot with no value set.
    if (i_Slot < 1 || i_Slot > k_DimensionSlots) return {};
    return state().dimensions[static_cast<size_t>(i_Slot - 1)];
}

// Refers to the live list, which later events, clearRecorded() and reset() change; copy it to keep
// a snapshot.
const std::deque<GameAnalytics::Record>& GameAnalytics::recorded() { return state().recorded; }

void GameAnalytics::clearRecorded() { state().recorded.clear(); }

// Pending lines are written first because the assignment discards them. The folder goes too, so
// later events reach no file until setDataFolder(), while onEvent keeps its listeners.
void GameAnalytics::reset() {
    ServiceState& s = state();
    writePending(s);
    closeFile(s);
    s = ServiceState{};
}

// Callers have checked the event by now; nothing is refused here.
void GameAnalytics::emit(Record i_Record) {
    ServiceState& s = state();
    // Slot index 0 writes the key "custom01". A dimension with no value adds no key, and the
    // record keeps the values of this moment even if they change before the flush.
    for (int slot = 0; slot < k_DimensionSlots; ++slot)
        if (!s.dimensions[static_cast<size_t>(slot)].empty())
            i_Record["custom0" + std::to_string(slot + 1)] = s.dimensions[static_cast<size_t>(slot)];
    // Only queues the text, so an event costs no disk access here.
    keepLine(s, i_Record);
    s.recorded.push_back(i_Record);
    while (s.recorded.size() > k_MemoryLimit) s.recorded.pop_front();
    // Raised with the local copy: a listener may clear the memory.
    onEvent.raise(i_Record);
}

}  // namespace engine

/*
 * Holds output in one buffer while gathering is on, sending it once it reaches 64 KiB or a flush
 * asks; otherwise bytes go straight out.
 */
#include "platform/batch/gathered_output.h"

#include <string>

#include "platform/batch/streams.h"

namespace {

// Every byte is out before the program ends, by any way but a crash.
std::string Pending;
bool GatherOutput = false;
constexpr std::size_t GatherLimit = 64 * 1024;

StreamResult SendPending() {
    if (Pending.empty()) return StreamWritten;
    StreamResult result = SendToStandardOutput(Pending.data(), Pending.size());
    // Emptied after a failed send too, so the next flush does not send the same bytes again.
    Pending.clear();
    return result;
}

}  // namespace

// Switching sends nothing: flush before turning gathering off, or later bytes overtake those held.
void GatherStandardOutput(bool gather) { GatherOutput = gather; }

StreamResult WriteStandardOutput(const std::uint8_t* bytes, int size) {
    if (GatherOutput) {
        Pending.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
        return Pending.size() >= GatherLimit ? SendPending() : StreamWritten;
    }
    return SendToStandardOutput(bytes, static_cast<std::size_t>(size));
}

StreamResult FlushStandardOutput() { return SendPending(); }

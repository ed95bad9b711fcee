// The PC's error numbers, which every file call of the seam returns (0 for none) and a
// run-time error shows and ends with: one list for every platform layer, so that the same
// fault is the same number, and the same words, everywhere.
#pragma once

constexpr int PcFileNotFound = 2;
constexpr int PcPathNotFound = 3;
constexpr int PcTooManyOpenFiles = 4;
constexpr int PcAccessDenied = 5;  // a folder, a device or anything but a plain file too
constexpr int PcInvalidHandle = 6;
constexpr int PcDiskReadError = 100;
constexpr int PcDiskWriteError = 101;  // a full disk among them
constexpr int PcWriteProtected = 150;
constexpr int PcDriveNotReady = 152;  // the printer's answer to most faults
constexpr int PcOutOfPaper = 159;
constexpr int PcWriteFault = 160;
constexpr int PcReadFault = 161;

// The words a batch run's stop message gives an error number.
constexpr const char* PcErrorWords(int errorNumber) {
    switch (errorNumber) {
        case PcFileNotFound: return "file not found";
        case PcPathNotFound: return "path not found";
        case PcTooManyOpenFiles: return "too many open files";
        case PcAccessDenied: return "access denied";
        case PcDiskReadError: return "disk read error";
        case PcDiskWriteError: return "disk write error";
        case PcReadFault: return "read fault";
        default: return "input or output failed";
    }
}

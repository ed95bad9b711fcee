// The shell's side of the seam, from the streams and the table search that the Unix and
// the Windows layers each implement under the same names.
#include "platform/batch/streams.h"
#include "platform/shared/kept_file.h"
#include "platform/shared/table_search.h"

ShellSeam ShellStreams() {
    return ShellSeam{
        .WriteStandardOutput = WriteStandardOutput,
        .FlushStandardOutput = FlushStandardOutput,
        .LastStreamError = LastStreamError,
        .WriteStandardError = WriteStandardError,
        .OpenForAppending = OpenForAppending,
        .AppendLine = AppendLine,
        .LocalDateAndTime = LocalDateAndTime,
        .WhyNotAFolder = WhyNotAFolder,
        .AddTablesFolder = AddTablesFolder,
        .FindBesideTables = FindOptionalTableFile,
        .ReadBesideTables = ReadKeptFile,
    };
}

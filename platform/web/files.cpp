// Files live in the module's own file system, in the table folder; the POSIX code of the
// terminal layer reads and writes them. What this part adds: when the item list file is
// closed, the page offers it as a download.
#include <emscripten.h>
#include <unistd.h>

#include <string>

#include "platform/posix/files.h"
#include "platform/web/layer.h"

namespace {

// The page puts the built-in tables here, and the user's own tables over them.
constexpr const char* TableFolder = "/tables";

FileHandle WrittenFile = -1;
std::string WrittenName;

EM_JS(void, PageOfferFile, (const char* name), {
    MagicItemsPage.files.offer(Module, UTF8ToString(name));
});

}  // namespace

void EnterTableFolder() {
    int ignored = chdir(TableFolder);
    (void)ignored;
}

int WebCreateForWriting(const char* name, FileHandle* handle) {
    int error = UnixCreateForWriting(name, handle);
    if (error == 0) {
        WrittenFile = *handle;
        WrittenName = name;
    }
    return error;
}

int WebCloseFile(FileHandle handle) {
    int error = UnixCloseFile(handle);
    if (error == 0 && handle == WrittenFile) {
        WrittenFile = -1;
        PageOfferFile(WrittenName.c_str());
    }
    return error;
}

// How full the recycle bin is, measured by walking its shell folder item by
// item.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstdint>

namespace recyclewatch {

// The shell calls the walk makes, in one table a test can replace: Wine's
// bin items carry no sizes, so tests put fakes behind the same interfaces.
struct ShellCalls {
    HRESULT(WINAPI* getMalloc)(IMalloc** allocator);
    HRESULT(WINAPI* getSpecialFolderLocation)(HWND owner, int folder, LPITEMIDLIST* idList);
    HRESULT(WINAPI* getDesktopFolder)(IShellFolder** desktop);
    HRESULT(WINAPI* getDataFromIdList)
    (IShellFolder* folder, LPCITEMIDLIST item, int format, void* data, int size);
};
extern ShellCalls shellCalls;
// The table that calls Windows.
ShellCalls systemShellCalls();

// Items in the folder named by a CSIDL value; their byte total goes to
// *byteTotal when given. A refusal by the shell reads as an empty folder.
uint64_t measureSpecialFolder(int folder, uint64_t* byteTotal);
// The recycle bins of all drives together.
uint64_t measureRecycleBin(uint64_t* byteTotal);

}  // namespace recyclewatch

// GDI objects counted on Windows, which answers for its own process; built here but run only there.
#include <windows.h>

#include "gdi_count.h"

namespace testbed {
namespace {

struct GuiResourcesCounter : GdiCounter {
    int Count() const override {
        SetLastError(ERROR_SUCCESS);
        const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
        return count == 0 && GetLastError() != ERROR_SUCCESS ? -1 : static_cast<int>(count);
    }
};

}  // namespace

const GdiCounter& WindowsGdiCounter() {
    static const GuiResourcesCounter counter;
    return counter;
}

}  // namespace testbed

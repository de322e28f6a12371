/*
 * Paints a bordered tile with the title in its upper half and the meaning of a notification code
 * in its lower half. One table supplies both the wording and the fill, so a new code needs only a
 * new row. Find searches it for both public functions, and each supplies its own fallback when the
 * code is not there.
 */
#include "deskhost/TilePainter.h"

#include "common/Raii.h"

namespace deskhost {

namespace {

struct KnownNotification {
    uint32_t code;
    const char* meaning;
    COLORREF fill;
};

const KnownNotification kKnown[] = {
    {8750393, "bin empty", RGB(214, 226, 214)},
    {8750394, "bin filled", RGB(255, 236, 160)},
    {8750395, "bin critical", RGB(244, 128, 112)},
    {8750396, "bin warning", RGB(255, 196, 96)},
};

// The result points into the static table, so it stays valid; null means the code is not listed.
const KnownNotification* Find(uint32_t code) {
    for (const KnownNotification& known : kKnown)
        if (known.code == code) return &known;
    return nullptr;
}

}  // namespace

std::string NotificationMeaning(uint32_t code) {
    if (code == 0) return "waiting";
    const KnownNotification* known = Find(code);
    // An unlisted code such as 5 reads "code 5".
    return known ? known->meaning : "code " + std::to_string(code);
}

void PaintTile(HDC dc, const RECT& area, const std::string& title, uint32_t code) {
    const KnownNotification* known = Find(code);
    // Zero and unlisted codes share this grey; only the lower text tells them apart.
    const COLORREF fill = known ? known->fill : RGB(200, 200, 200);
    common::UniqueBrush brush(CreateSolidBrush(fill));
    common::UniquePen pen(CreatePen(PS_SOLID, 1, RGB(64, 64, 64)));
    {
        // The guards end with this block, before the brush and pen are destroyed, since GDI does
        // not delete a pen or brush that is still selected.
        common::SelectGuard useBrush(dc, brush.get());
        common::SelectGuard usePen(dc, pen.get());
        Rectangle(dc, area.left, area.top, area.right, area.bottom);
    }
    common::SelectGuard useFont(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // For a 112 by 44 tile at the origin the middle is 22: the title gets rows 2 to 22, the
    // meaning 22 to 42.
    const int middle = (area.top + area.bottom) / 2;
    RECT upper{area.left + 4, area.top + 2, area.right - 4, middle};
    RECT lower{area.left + 4, middle, area.right - 4, area.bottom - 2};
    DrawTextA(dc, title.c_str(), -1, &upper, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    const std::string meaning = NotificationMeaning(code);
    DrawTextA(dc, meaning.c_str(), -1, &lower, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

}  // namespace deskhost

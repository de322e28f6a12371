#include "tests/slider/RandomRun.h"

namespace slidertest {

RandomRunDesk::RandomRunDesk(const ThemeFolder& theme) {
    theme.writeSolidBitmap("thumb.bmp", 6, 14, RGB(0, 255, 0));
    theme.writeSolidBitmap("back.bmp", 3, 3, RGB(9, 9, 9));
    WriteBitmapFile(theme.root() + "\\escape.bmp", 4, 4, [](int, int) { return 0; });
    windows_[0] = desk_.addObjectWindow(100, 100, 120, 40);
    windows_[1] = desk_.addObjectWindow(300, 100, 40, 120);
    windows_[2] = desk_.addObjectWindow(100, 300, 200, 200);
}

POINT MoveCursorAtRandom(std::mt19937& random) {
    const int x = static_cast<int>(random() % 560);
    const int y = static_cast<int>(random() % 560);
    SetCursorPos(x, y);
    return POINT{x, y};
}

bool PressOrReleaseAtRandom(std::mt19937& random) {
    const bool down = random() % 2 != 0;
    SendLeftButton(down);
    return down;
}

FormAnswer RandomFormAnswer(std::mt19937& random, ColourChoice colourChoice) {
    FormAnswer answer;
    answer.width = std::to_string(random() % 100000);
    answer.set = random() % 2 != 0;
    if (colourChoice == ColourChoice::Always ||
        (colourChoice == ColourChoice::Sometimes && random() % 3 == 0)) {
        answer.colourButton = random() % 2 ? "Button3" : "Button4";
        answer.takeColour = random() % 2 != 0;
        answer.colour = random() & 0xFFFFFF;
    }
    return answer;
}

void Answer(FormView& form, const FormAnswer& answer) {
    form.type("Width", answer.width);
    if (answer.colourButton) form.chooseColour(answer.colourButton, answer.colour, answer.takeColour);
    form.click(answer.set ? "Button1" : "Button2");
}

}  // namespace slidertest

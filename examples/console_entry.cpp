// Text entry and the console. Tab starts typing a name into the text-entry
// line; Return again hands it to OnTextEntryComplete. F1 opens the console,
// whose lines go to OnConsoleCommand: try "colour red" or "colour green".
#include <iostream>
#include <string>

#include <quor/lumenforge.h>

#include "example_shot.h"

class ConsoleEntry : public quor::Lumenforge {
public:
    ConsoleEntry() { sAppName = "Text entry and console"; }

private:
    examples::ShotOnRequest shot;
    std::string sName = "nobody";
    quor::Pixel colour = quor::DARK_CYAN;

    bool OnUserCreate() override { return true; }

    void OnTextEntryComplete(const std::string& sText) override { sName = sText; }

    bool OnConsoleCommand(const std::string& sCommand) override {
        if (sCommand == "colour red")
            colour = quor::DARK_RED;
        else if (sCommand == "colour green")
            colour = quor::DARK_GREEN;
        else
            ConsoleOut() << "unknown: " << sCommand << "\n";
        return true; // keep the console open
    }

    bool OnUserUpdate(float) override {
        if (!IsConsoleShowing() && GetKey(quor::Key::F1).bPressed) ConsoleShow(quor::Key::F1);
        if (!IsConsoleShowing() && !IsTextEntryEnabled() && GetKey(quor::Key::TAB).bPressed) TextEntryEnable(true);

        Clear(colour);
        FillRect(8, 200, 240, 32, quor::BLACK);
        DrawString(16, 208, "Hello, " + sName, quor::WHITE);
        if (IsTextEntryEnabled()) {
            DrawString(16, 220, "> " + TextEntryGetString(), quor::YELLOW);
            DrawString(16 + 8 * (2 + TextEntryGetCursor()), 222, "_", quor::YELLOW);
        } else {
            DrawString(16, 220, "Tab: name  F1: console", quor::GREY);
        }
        return IsConsoleShowing() || IsTextEntryEnabled() || !GetKey(quor::Key::ESCAPE).bPressed;
    }
};

int main() {
    ConsoleEntry app;
    if (app.Construct(256, 240, 2, 2) != quor::OK) return 1;
    return app.Start() == quor::OK ? 0 : 1;
}

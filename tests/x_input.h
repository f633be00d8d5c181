// Real input on the X server, sent with the XTest extension over a connection of its own: the
// server turns it into the same key and button events a keyboard and a mouse would give.
#pragma once

#include <QPoint>

#include <initializer_list>
#include <string_view>

// Key symbols the tests press, as X names them (keysymdef.h), kept apart from Qt's headers.
namespace XKey {
extern const unsigned long Control;
extern const unsigned long Shift;
extern const unsigned long KeypadPlus;
extern const unsigned long Equal; // the main keyboard's plus is Shift on this key (US layout)
extern const unsigned long Tab;
extern const unsigned long Escape;
extern const unsigned long Return;
extern const unsigned long Alt;
extern const unsigned long Up;
extern const unsigned long Down;
extern const unsigned long LetterE;
extern const unsigned long LetterD;
extern const unsigned long Right;
extern const unsigned long Delete;
} // namespace XKey

// Waits up to `ms` for a window manager to announce itself on the display (focus and
// activation need one); false when none did.
bool WaitForWindowManager(int ms);

// How many windows on the display are shown with a title that starts with `prefix` (UTF-8).
int ShownWindows(std::string_view prefix);

// A desktop panel along the bottom of the screen, `height` pixels high: a dock window whose strut
// the window manager keeps free of other windows, as a desktop's task bar. Gone with the object.
class TXPanel {
  public:
    explicit TXPanel(int height);
    ~TXPanel();
    TXPanel(const TXPanel&) = delete;
    TXPanel& operator=(const TXPanel&) = delete;

  private:
    struct _XDisplay* Display = nullptr;
    unsigned long Dock = 0;
};

class TXInput {
  public:
    TXInput();
    ~TXInput();
    TXInput(const TXInput&) = delete;
    TXInput& operator=(const TXInput&) = delete;

    [[nodiscard]] bool Connected() const { return Display != nullptr; }
    // Presses `held` in order, presses and releases `key`, releases `held` in reverse order.
    void Key(unsigned long key, std::initializer_list<unsigned long> held = {});
    // Types lower-case letters, digits and the punctuation of file names, one key each.
    void Type(std::string_view text);
    void MoveTo(QPoint global);
    // A left click at a point of the screen, `held` keys down around it.
    void Click(QPoint global, std::initializer_list<unsigned long> held = {});
    // The left button pressed at `from`, the pointer moved to `to` in `steps` even moves, and
    // the button released there.
    void Drag(QPoint from, QPoint to, int steps);

  private:
    void Send(unsigned long key, bool down);
    void Sync();

    struct _XDisplay* Display = nullptr;
};

#pragma once
// Everything modal or visible that the rules ask of the user. The Qt binding
// shows real windows with nested event loops; tests script the answers and may
// run the virtual loop while a window is "open".
#include <string>

namespace volten {

// Message box styles and answers, with the values the program has always used.
namespace mb {
constexpr unsigned kOk = 0x0;
constexpr unsigned kYesNo = 0x4;
constexpr unsigned kIconError = 0x10;
constexpr unsigned kIconQuestion = 0x20;
constexpr unsigned kIconWarning = 0x30;
constexpr unsigned kIconInformation = 0x40;
constexpr unsigned kTopMost = 0x40000;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
}  // namespace mb

class Prompts {
public:
    virtual ~Prompts() = default;
    // A modal message box; answers the button pressed (mb::kIdOk ...).
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned style) = 0;
    // The application's error box for an error raised in a handler (caption: the title).
    virtual void ErrorBox(const std::string& text) = 0;
};

// The tray balloons.
class Balloons {
public:
    virtual ~Balloons() = default;
    virtual void ShowBalloon(const std::string& title, const std::string& text) = 0;
};

// Balloons nobody sees, for parts built without a tray.
inline Balloons& NoBalloons() {
    static struct : Balloons {
        void ShowBalloon(const std::string&, const std::string&) override {}
    } none;
    return none;
}

// The countdown window's protocol: fill, show modally, read the action code.
struct CountdownRequest {
    std::string caption;          // window caption
    std::string heading;          // group box heading
    std::string panelText;        // centred text of the panel
    bool watchInput = false;      // any keyboard or mouse input cancels (leave state)
    int actionCode = 0;           // returned unchanged when the countdown runs out
    int outerHeight = 0;          // the window's outer height in pixels; 0 keeps the designed size
    const void* owner = nullptr;  // who asks: CancelCountdowns(owner) ends its windows
};

class CountdownPrompt {
public:
    static constexpr int kCancelled = 255;
    virtual ~CountdownPrompt() = default;
    // Shows the window modally; answers request.actionCode to go ahead or kCancelled.
    // A window that ends without an answer of its own (the program quitting) is cancelled.
    virtual int RunCountdown(const CountdownRequest& request) = 0;
    // Ends the open windows whose request named this owner as cancelled: their
    // RunCountdown returns kCancelled. A prompt that answers at once has none open.
    virtual void CancelCountdowns(const void* owner) { (void)owner; }
};

}  // namespace volten

#pragma once

#include <functional>

#include "devices/vmCustomFiscalPrinter.h"
#include "pos/devices/DeviceWork.h"

namespace velmora::pos {

// The fiscal printer's work on a thread of its own while Tillo's event loop goes on: the screen repaints,
// the stop signals are heard (the work is then aborted and waited for; the printers give up within a
// fraction of a second). Keys and clicks are not handled meanwhile but kept for after the wait, so that
// the command in progress is never entered again and typing ahead is not lost.
class BackgroundDeviceWork : public DeviceWork {
public:
    // `show` is told when a wait begins (true, 0 s), every second of it, and when it ends (false).
    explicit BackgroundDeviceWork(std::function<void(bool waiting, int seconds)> show)
        : m_show(std::move(show)) {}
    void run(const std::function<void()>& work, const std::function<void()>& abort) override;

private:
    std::function<void(bool, int)> m_show;
};

// The drivers' messages and questions, asked on the program's main thread whatever thread the driver
// runs on; the driver waits for the answer.
class MainThreadDialogs : public devices::DeviceDialogs {
public:
    explicit MainThreadDialogs(devices::DeviceDialogs& dialogs) : m_dialogs(dialogs) {}
    void showMessage(std::string_view text) override;
    bool ask(std::string_view text, std::string_view caption) override;

private:
    devices::DeviceDialogs& m_dialogs;
};

} // namespace velmora::pos

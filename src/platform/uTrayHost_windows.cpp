// pondrel - tray launcher. SPDX-License-Identifier: MIT
// Windows: the notification area belongs to the taskbar, which Explorer may start after
// pondrel or restart at any time. A new taskbar announces itself to every top-level window
// with the registered message "TaskbarCreated"; the taskbar's end is its process's end.
#include "platform/uTrayHost.h"

#include <QMetaObject>
#include <QWinEventNotifier>

#include <windows.h>

namespace platform {

namespace {
const wchar_t ListenerClass[] = L"pondrelTaskbarListener";

UINT taskbarCreatedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}
} // namespace

struct TTrayHostWatch::TEvents {
    explicit TEvents(TTrayHostWatch* owner)
        : watch(owner)
    {
        // A hidden top-level window: broadcasts pass by Qt's message-only window.
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = listenerProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = ListenerClass;
        RegisterClassExW(&windowClass); // fails harmlessly when registered before
        listener = CreateWindowExW(
            WS_EX_TOOLWINDOW, ListenerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
        if (listener)
            SetWindowLongPtrW(listener, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    ~TEvents()
    {
        forgetTaskbarProcess();
        if (listener)
            DestroyWindow(listener);
    }

    // Sent or posted by the system while Qt's event loop takes in messages: the taskbar
    // is asked for once that is done.
    static LRESULT CALLBACK listenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != 0 && message == taskbarCreatedMessage()) {
            if (auto* events = reinterpret_cast<TEvents*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
                TTrayHostWatch* watch = events->watch;
                QMetaObject::invokeMethod(
                    watch, [watch] { watch->checkEmbedding(); }, Qt::QueuedConnection);
            }
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // Whether a taskbar runs now; its process is watched for its end.
    bool taskbarRunning()
    {
        const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
        DWORD processId = 0;
        if (taskbar)
            GetWindowThreadProcessId(taskbar, &processId);
        if (processId != taskbarProcessId)
            watchTaskbarProcess(processId);
        return taskbar != nullptr;
    }

    void watchTaskbarProcess(DWORD processId)
    {
        forgetTaskbarProcess();
        taskbarProcessId = processId;
        process = processId ? OpenProcess(SYNCHRONIZE, FALSE, processId) : nullptr;
        if (!process)
            return;
        processEnd = new QWinEventNotifier(process, watch);
        QObject::connect(processEnd, &QWinEventNotifier::activated, watch, [this] {
            // An ended process stays signalled: heard once, then forgotten.
            forgetTaskbarProcess();
            watch->checkEmbedding();
        });
    }

    void forgetTaskbarProcess()
    {
        if (processEnd) {
            processEnd->setEnabled(false);
            processEnd->deleteLater();
            processEnd = nullptr;
        }
        if (process)
            CloseHandle(process);
        process = nullptr;
        taskbarProcessId = 0;
    }

    TTrayHostWatch* watch;
    HWND listener = nullptr;
    DWORD taskbarProcessId = 0;
    HANDLE process = nullptr;
    QWinEventNotifier* processEnd = nullptr;
};

TTrayHostWatch::TTrayHostWatch(QObject* parent)
    : QObject(parent)
    , m_events(std::make_unique<TEvents>(this))
{
    m_embedding = m_events->taskbarRunning();
}

TTrayHostWatch::~TTrayHostWatch() = default;

void TTrayHostWatch::checkStatusNotifier() { }

void TTrayHostWatch::checkEmbedding()
{
    update(false, m_events->taskbarRunning());
}

bool TTrayHostWatch::statusNotifierHostIsGnomeShell()
{
    return false;
}

} // namespace platform

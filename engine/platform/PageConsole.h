#pragma once
// In a browser the page's console is the log's terminal: attach() sends every log line there at its
// level (debug, info, warning, error), where the console's own filters choose what to show, and the
// page keeps the lines for whoever looks (its `zorvekLog`). Warnings then no longer go through
// stderr as well, which in a page is the same console. On the desktop attach() does nothing.
namespace engine {

class PageConsole {
public:
    static void attach();
};

} // namespace engine

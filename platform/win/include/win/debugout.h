// Debugger output in place of OutputDebugStringW: texts meant for a developer's debugger. They go nowhere
// unless a hook is installed (tests install one to capture them); the suite never prints them.
#pragma once

#include <functional>
#include <string_view>

namespace win {

// Installs the hook that receives every debugger text (an empty function removes it). Thread-safe.
void SetDebugOutputHook(std::function<void(std::u16string_view)> hook);

// Hands `text` to the hook, when one is installed. Thread-safe.
void OutputDebugString(std::u16string_view text);

}  // namespace win

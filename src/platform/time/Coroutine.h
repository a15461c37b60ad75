#pragma once
// g++ 12 ships <coroutine>; Debian's emscripten (libc++ 13) only <experimental/coroutine>.
// Everything else names `ca::co::` and never the header directly.
#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace ca::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace ca::co
#else
#include <experimental/coroutine>
namespace ca::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace ca::co
#endif

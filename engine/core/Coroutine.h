#pragma once
// One spelling of the coroutine library, also for compilers that still ship it under
// std::experimental (<experimental/coroutine>).
#if __has_include(<coroutine>) && !defined(ENGINE_FORCE_EXPERIMENTAL_COROUTINE)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#else
#error "No coroutine support in this compiler"
#endif

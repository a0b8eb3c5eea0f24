#pragma once
// A process-wide object that is built on first use and never destroyed: it holds nothing that
// must be released, and the shipped program runs no exit handlers that could destroy it.

#include <new>

namespace platform {

template <typename T>
class NoDestructor {
 public:
  NoDestructor() { new (storage) T(); }
  NoDestructor(const NoDestructor&) = delete;
  NoDestructor& operator=(const NoDestructor&) = delete;

  T& get() { return *reinterpret_cast<T*>(storage); }

 private:
  alignas(T) unsigned char storage[sizeof(T)];
};

}  // namespace platform

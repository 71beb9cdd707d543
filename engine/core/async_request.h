#pragma once
// Something that finishes later (an HTTP request, a file read). Routines can
// wait on it; it is polled on the main thread only.
namespace eng {

class AsyncRequest {
 public:
  virtual ~AsyncRequest() = default;
  virtual bool IsDone() const = 0;
};

}  // namespace eng

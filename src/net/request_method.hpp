#pragma once
// The methods the page fetch sends.
namespace jhc {

enum class RequestMethod { Get, Post };

inline const char* RequestMethodName(RequestMethod method) { return method == RequestMethod::Post ? "POST" : "GET"; }

}  // namespace jhc

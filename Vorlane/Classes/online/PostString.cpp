/*
 * Appends one percent-encoded pair per call and returns the object, so calls chain into one body.
 */
#include "online/PostString.h"

#include "engine/net/HttpRequest.h"

PostString& PostString::set(std::string_view key, std::string_view value) {
    if (!_body.empty()) _body += '&';
    _body += eng::HttpRequest::urlEncode(std::string(key));
    _body += '=';
    _body += eng::HttpRequest::urlEncode(std::string(value));
    return *this;
}

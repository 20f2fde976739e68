#include "HttpCancelScope.h"

namespace {

thread_local const std::atomic<bool>* t_cancel = nullptr;

}  // namespace

HttpCancelScope::HttpCancelScope(const std::atomic<bool>* cancel) : m_previous(t_cancel) { t_cancel = cancel; }

HttpCancelScope::~HttpCancelScope() { t_cancel = m_previous; }

const std::atomic<bool>* HttpCancelScope::Current() { return t_cancel; }

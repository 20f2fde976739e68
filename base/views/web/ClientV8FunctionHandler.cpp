/*
 * Passes a page's text to the owner's queue, testing ShowsOwnPage anew at each call.
 */
#include "ClientV8FunctionHandler.h"

#include "CCefWebBrowser.h"

ClientV8FunctionHandler::ClientV8FunctionHandler(CCefWebBrowser* owner) : QObject(owner), m_owner(owner) {}

void ClientV8FunctionHandler::Call(const QString& text) {
  if (!m_owner->ShowsOwnPage()) return;
  m_owner->AddCommand(text);
}

/*
 * Holds one log entry as a value: construction stamps the current time, copies carry every field,
 * and the type, id and help setters swap in a new value.
 */
#include "KyMsg.h"

#include <ctime>
#include <utility>

// std::time gives whole seconds, so entries made within one second share a stamp.
KyMsg::KyMsg() : m_Time(static_cast<int64_t>(std::time(nullptr))) {}

KyMsg::KyMsg(const KyMsg& other)
    : CObject(),
      m_strText(other.m_strText),
      m_Type(other.m_Type),
      m_Time(other.m_Time),
      m_lId(other.m_lId),
      m_strSource(other.m_strSource),
      m_dwHelpId(other.m_dwHelpId) {}

KyMsg& KyMsg::operator=(const KyMsg& other) {
  m_strText = other.m_strText;
  m_Type = other.m_Type;
  m_Time = other.m_Time;
  m_lId = other.m_lId;
  m_strSource = other.m_strSource;
  m_dwHelpId = other.m_dwHelpId;
  return *this;
}

// std::exchange stores the new type and returns the old one.
KyMsg::KyMsgType KyMsg::SetType(KyMsgType type) { return std::exchange(m_Type, type); }

LONG KyMsg::SetId(LONG lId) { return std::exchange(m_lId, lId); }

DWORD KyMsg::SetHelpId(DWORD dwHelpId) { return std::exchange(m_dwHelpId, dwHelpId); }

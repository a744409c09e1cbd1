// Script stubs of the test bench. A property is written as an assignment
// of a sample value, a method as a call, an event as an empty handler with
// the member's description as a comment; parameters appear by name, quoted
// when they are strings, so that the stub shows what to fill in.
#include "KyScriptStub.h"

#include "KyComInfo.h"

namespace ax {
namespace {

bool isVBScript(const char* language) { return language && CString(language) == "VBScript"; }

// Each parameter as a blank and its name, a string's name in double quotes.
CString parameterList(const std::vector<std::unique_ptr<KyComParameter>>& params, const char* separator) {
  CString list;
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) list += separator;
    const KyComParameter& p = *params[i];
    list += p.m_type && p.m_type->IsString() ? " \"" + p.GetName() + "\"" : " " + p.GetName();
  }
  return list;
}

CString propertyStub(const KyComProperty& property, const char* scriptName) {
  CString stub = CString(scriptName) + "." + property.GetName();
  if (!property.m_params.empty()) stub += "(" + parameterList(property.m_params, ", ") + " )";
  const KyComDataType* type = property.GetDataType();
  stub += type && type->IsString() ? " = \"Value\"" : " = nValue";
  return stub;
}

CString methodStub(const KyComMethodInfo& method, const char* scriptName, bool vb) {
  CString stub = CString(scriptName) + "." + method.GetName();
  const CString params = parameterList(method.m_params, ",");
  stub += vb ? params : "(" + params + ")";
  return stub;
}

CString eventStub(const KyComMethodInfo& event, const char* scriptName, bool vb) {
  CString stub;
  stub.Format("%s %s_%s", vb ? "Sub" : "function", scriptName, static_cast<const char*>(event.GetName()));
  stub += "(";
  for (size_t i = 0; i < event.m_params.size(); ++i) {
    if (i) stub += ",";
    stub += event.m_params[i]->GetName();
  }
  stub += ")";
  if (!vb) stub += " {";
  const CString description = event.GetDoc() ? event.GetDoc()->GetDescription() : CString();
  stub += (vb ? "\r\n'" : "\r\n// ") + description;
  stub += vb ? "\r\nEnd Sub" : "\r\n}";
  return stub;
}

}  // namespace

CString ScriptStub(const KyComInfo* member, const char* scriptName, const char* language) {
  const bool vb = isVBScript(language);
  const char* name = scriptName ? scriptName : "";
  CString stub;
  if (const auto* method = dynamic_cast<const KyComMethodInfo*>(member)) {
    if (method->m_kind == KyComMethodInfo::Event) stub = eventStub(*method, name, vb);
    else if (method->m_kind == KyComMethodInfo::Method) stub = methodStub(*method, name, vb);
    else stub = propertyStub(*method, name);
  } else if (const auto* variable = dynamic_cast<const KyComVariable*>(member)) {
    stub = propertyStub(*variable, name);
  } else {
    return CString();
  }
  return stub + "\r\n";
}

CString ScriptRunText(const CString& script) {
  if (script.IsEmpty() || script[0] == '@') return script;
  return script + "\r\n";
}

BOOL IsGlobalScript(const CString& script) {
  return script.GetLength() >= 7 && script.Left(7).CompareNoCase("#Global") == 0;
}

CString ExecuteText(const KyComInfo* member, const char* language) {
  if (!member) return CString();
  return isVBScript(language) ? member->GetName() : member->GetName() + "()";
}

}  // namespace ax

// The sample application's main function, in the generated form: the two
// contract exports and the entry SAMPLE. It has no panel: it tells that it
// ran (a box and a line of the message log) and returns, which ends the
// application. A second entry, SAMPLEEMPTY, enters and returns at once: the
// start-up benchmark's main function. A third, SAMPLEGREET, takes a name and
// a count and answers a greeting and the name's length: the function an
// automation client calls (KyRunOLE).
#include "KyDLL.h"
#include "KyFncParameter.h"
#include "KyFunctionData.h"
#include "KyMessage.h"
#include "KyRTDI.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int KyIsZuntFunction() { return 0; }

extern "C" int KyGetVersionInfo(const KyGenVersionInfo*, KyGenVersionInfo* pLibrary) {
  *pLibrary = KyRuntimeVersion;
  return 1;
}

namespace {

class KyDat_Sample : public KyLocalVariable {};

class KyFnc_Sample : public KyFunctionData {
 public:
  explicit KyFnc_Sample(KyFncParameter* pParameter)
      : KyFunctionData(pParameter, new KyDat_Sample, "SAMPLE", "Sample", "Sample application", 721, 0) {}

  void Run() {
    KyMessage::Log("The main function %s ran.", "Sample");
    KyMessage::Box(MB_OK | MB_ICONINFORMATION, "The main function %s ran.", "Sample");
    GetLocals()->m_ReturningStatus.PutText("Done");
  }
};

class KyIn_SampleGreet : public KyParamVariable {
 public:
  KyIn_SampleGreet() : KyParamVariable(40, 2) {
    m_Name.Init(0, 32, 0);
    m_Times.Init(0, 8, 0);
  }
  KyCharFld m_Name;
  KyCharFld m_Times;
};

class KyOut_SampleGreet : public KyParamVariable {
 public:
  KyOut_SampleGreet() : KyParamVariable(136, 2) {
    m_Greeting.Init(0, 128, 0);
    m_Length.Init(0, 8, 0);
  }
  KyCharFld m_Greeting;
  KyCharFld m_Length;
};

class KyFnc_SampleGreet : public KyFunctionData {
 public:
  explicit KyFnc_SampleGreet(KyFncParameter* pParameter)
      : KyFunctionData(pParameter, new KyDat_Sample, "SAMPLE", "SampleGreet", "Greeting", 721, 0) {}
  KyParamVariable* GetInput() override {
    if (!m_pIn) {
      m_pIn = new KyIn_SampleGreet;
      m_fOwnIn = true;
    }
    return m_pIn;
  }
  KyParamVariable* GetOutput() override {
    if (!m_pOut) {
      m_pOut = new KyOut_SampleGreet;
      m_fOwnOut = true;
    }
    return m_pOut;
  }
  void RegisterVariables() override {
    KyRTDI::AddVar(this, 0, 1, "Input", "KyIn_SampleGreet", 'I', "", 0);
    KyRTDI::AddVar(this, 1, 2, "Output", "KyOut_SampleGreet", 'O', "", 0);
  }
  void RegisterFields() override {
    KyRTDI::AddFld(this, 0, 10, "Name", "m_Name", 'c', 'c', 'c', 32, 0, 32, 0);
    KyRTDI::AddFld(this, 1, 11, "Times", "m_Times", 'c', 'c', 'c', 8, 0, 8, 0);
    KyRTDI::AddFld(this, 2, 12, "Greeting", "m_Greeting", 'c', 'c', 'c', 128, 0, 128, 0);
    KyRTDI::AddFld(this, 3, 13, "Length", "m_Length", 'c', 'c', 'c', 8, 0, 8, 0);
  }
  void RegisterFunctionVariables() override {
    auto* pIn = static_cast<KyIn_SampleGreet*>(GetInput());
    auto* pOut = static_cast<KyOut_SampleGreet*>(GetOutput());
    KyRTDI::AddFncVar(this, pIn, 0, 0, 0);
    KyRTDI::AddVarFld(pIn, &pIn->m_Name, 0, 0, 'I', 0);
    KyRTDI::AddVarFld(pIn, &pIn->m_Times, 1, 1, 'I', 0);
    KyRTDI::AddFncVar(this, pOut, 1, 1, 0);
    KyRTDI::AddVarFld(pOut, &pOut->m_Greeting, 0, 2, 'O', 0);
    KyRTDI::AddVarFld(pOut, &pOut->m_Length, 1, 3, 'O', 0);
  }
  void Run() {
    auto* pIn = static_cast<KyIn_SampleGreet*>(GetInput());
    auto* pOut = static_cast<KyOut_SampleGreet*>(GetOutput());
    const std::string name = static_cast<const char*>(pIn->m_Name);
    const int times = std::max(1, std::min(3, std::atoi(pIn->m_Times)));
    std::string greeting;
    for (int i = 0; i < times; ++i) greeting += (i ? " " : "") + std::string("Hello, ") + name + "!";
    pOut->m_Greeting.PutText(greeting.c_str());
    pOut->m_Length.PutText(std::to_string(name.size()).c_str());
    GetLocals()->m_ReturningStatus.PutText("Done");
  }
};

class KyFnc_SampleEmpty : public KyFunctionData {
 public:
  explicit KyFnc_SampleEmpty(KyFncParameter* pParameter)
      : KyFunctionData(pParameter, new KyDat_Sample, "SAMPLE", "SampleEmpty", "Empty function", 721, 0) {}
  void Run() {}
};

// The generated entry: make the function object, check it, run it, end it.
template <typename Function>
void runEntry(KyFncParameter* pParameter, const char* pszName, int iInputs = 0, int iOutputs = 0) {
  auto* pFunction = new Function(pParameter);
  if (KyFunctionData::IsValid(pFunction, iInputs, iOutputs, pszName, 721) && pFunction->Entry()) {
    KyFncDataHandler handler(pFunction);
    pFunction->Run();
  }
  delete pFunction;
}

}  // namespace

extern "C" void SAMPLE(KyFncParameter* pParameter) { runEntry<KyFnc_Sample>(pParameter, "Sample"); }
extern "C" void SAMPLEGREET(KyFncParameter* pParameter) { runEntry<KyFnc_SampleGreet>(pParameter, "SampleGreet", 2, 2); }
extern "C" void SAMPLEEMPTY(KyFncParameter* pParameter) { runEntry<KyFnc_SampleEmpty>(pParameter, "SampleEmpty"); }

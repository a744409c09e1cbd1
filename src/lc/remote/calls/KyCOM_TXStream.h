// KyCOM_TXStream: the parameters of a call through the COM transaction
// interface (start mode 4), in the two one-dimensional SAFEARRAYs of
// VARIANT that the thread's context holds. Each parameter takes two
// elements: its field state as decimal text, then its value as text.
// Every failing SAFEARRAY or VARIANT call is reported (source
// "KyCom_TXFnc") and ends the transfer; so is an array of other elements
// than VARIANT or of other dimensions (a client in another process made
// it), before any of its elements is touched.
#pragma once

#include <oleauto.h>

#include "KyStream.h"

class KyCOM_TXStream : public KyStream {
 public:
  // Takes the arrays of the calling thread's context.
  KyCOM_TXStream();
  // Constructs over given arrays (not owned).
  KyCOM_TXStream(SAFEARRAY* psaInput, SAFEARRAY* psaOutput);

  // Both set the cursors back to the first parameter.
  void BeginRead() override;
  void BeginWrite() override;
  // The next input parameter into the field: its state (kept when the
  // element says 4) and its text.
  int Get(const KyStreamField& field) override;
  // An output field goes to the out-array; any other field takes the next
  // input parameter, which an input-only field leaves as the caller sent it.
  int Put(const KyStreamField& field) override;

 private:
  // One array and the parameter its cursor is at. The parameter k lies in
  // the elements lower + 2k (state) and lower + 2k + 1 (value).
  struct Side {
    SAFEARRAY* psa = nullptr;
    LONG lLower = 0, lUpper = -1;
    LONG lCursor = 0;
    bool fBounds = false;  // the bounds were read
  };

  void init(SAFEARRAY* psaInput, SAFEARRAY* psaOutput);
  bool readBounds(Side& side);
  // Reports a failed call with its line and ends the transfer.
  bool check(HRESULT hr, int iLine);
  // The next parameter of the side: its first element's index; false past
  // the upper bound (the cursor still advances).
  bool next(Side& side, LONG* plIndex);
  int read(Side& side, const KyStreamField& field);
  int write(Side& side, const KyStreamField& field);
  bool putText(SAFEARRAY* psa, LONG lIndex, const CString& text);

  Side m_In, m_Out;
};

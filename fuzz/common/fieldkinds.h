// One field of each kind the parameter streams move, for the targets that
// read fields from bytes of outside.
#pragma once

#include "KyCharFld.h"
#include "KyDateFld.h"
#include "KyFixedDecFld.h"
#include "KyFloatFld.h"
#include "KyIntegerFld.h"
#include "KyTimeFld.h"
#include "KyTimeStampFld.h"

namespace kyfuzz {

struct EveryFieldKind {
  EveryFieldKind() = default;
  EveryFieldKind(const EveryFieldKind&) = delete;  // `all` points at the members
  EveryFieldKind& operator=(const EveryFieldKind&) = delete;

  KyCharFld text;
  KyIntFld small;
  KyLongFld number;
  KyDblFld real;
  KyFixedDecFld decimal;
  KyDateFld date;
  KyTimeFld time;
  KyTimeStampFld stamp;
  KyRTType* all[8] = {&text, &small, &number, &real, &decimal, &date, &time, &stamp};
};

}  // namespace kyfuzz

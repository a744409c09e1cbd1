// KyAccessorSkivvy: what a stored procedure's parameter accessor needs of
// the connection's library. The ODBC form asks the driver for the
// directions of a procedure's parameters (SQLProcedureColumns); the OCI
// form keeps the placeholder name each parameter is bound by. The base
// answers nothing (a direction of 0, no name).
#pragma once

#include "KyString.h"

#include <vector>

class KyDatabaseConnection;

class KyAccessorSkivvy {
 public:
  virtual ~KyAccessorSkivvy() = default;
  // The directions the driver reports for the procedure's parameters, in
  // its order (the return value first when there is one). Non-zero on
  // success.
  virtual int DescribeParameters(KyDatabaseConnection*, const char*) { return 0; }
  virtual void SetParameterName(const char*, int) {}
  virtual const char* GetParameterName(int) const { return nullptr; }
  // 0-based; 0 for a parameter not described.
  virtual int GetParameterDirection(int) const { return 0; }

  // The companion of the connection's kind.
  static KyAccessorSkivvy* Create(const KyDatabaseConnection* pConnection);
};

class KyAccessorSkivvyODBC : public KyAccessorSkivvy {
 public:
  // The driver's COLUMN_TYPE of each parameter: 1 input, 2 input/output,
  // 3 result column, 4 output, 5 return value.
  int DescribeParameters(KyDatabaseConnection* pConnection, const char* pszProcedure) override;
  int GetParameterDirection(int i) const override;
  int GetDescribedCount() const { return static_cast<int>(m_Directions.size()); }

 private:
  std::vector<short> m_Directions;
};

class KyAccessorSkivvyOCI : public KyAccessorSkivvy {
 public:
  void SetParameterName(const char* pszName, int i) override;
  const char* GetParameterName(int i) const override;

 private:
  std::vector<KyString> m_Names;
};

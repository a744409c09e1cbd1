// KyViewDescription and KySQLCol.
#include "KyViewDescription.h"

#include "KyCallMgr.h"
#include "KyDatabaseConnection.h"
#include "KyFunctionData.h"
#include "KyViewIO.h"
#include "KyWrapperList.h"

KySQLCol::~KySQLCol() = default;

// An index outside the description is refused instead of written past it.
bool KySQLCol::Init(KyViewDescription* pView, const char* pszCorrelation, const char* pszName, VIO_TYPE type,
                    long lLength, long lScale, short nKeySequence, int iAttribute, short nIndex) {
  // Null names become empty strings. The fields are set before the index check, so a refused
  // column still carries its values.
  m_strCorrelation = pszCorrelation ? pszCorrelation : "";
  m_strName = pszName ? pszName : "";
  m_Type = type;
  m_lLength = lLength;
  m_lScale = lScale;
  m_nKeySequence = nKeySequence;
  m_iAttribute = iAttribute;
  m_nIndex = nIndex;
  // nIndex is 1-based. In a view of 3 columns, indexes 1 to 3 fill slots 0 to 2, while 0 or 4
  // return false and leave the column out of the description.
  if (!pView || nIndex < 1 || nIndex > pView->GetColumnCount()) return false;
  pView->SetColumn(nIndex - 1, this);
  return true;
}

KyString KySQLCol::GetCorrelatedName() const {
  KyString name;
  // The dot is always written, so an empty correlation gives ".NAME".
  name.Format("%s%s%s", m_strCorrelation.c_str(), ".", m_strName.c_str());
  return name;
}

// Zero or negative counts give empty vectors. Every key position starts as 0xFFFF, the marker
// GetKeyColumn reads as "position unknown".
KyViewDescription::KyViewDescription(const char* pszName, VIO_ACCESS_TYPE access, int iColumns, int iKeys,
                                     const char* pszConnection)
    : m_strName(pszName ? pszName : ""), m_AccessType(access),
      m_Columns(static_cast<size_t>(iColumns > 0 ? iColumns : 0), nullptr),
      m_KeyPositions(static_cast<size_t>(iKeys > 0 ? iKeys : 0), 0xFFFF), m_strConnectionName(pszConnection) {}

KyViewDescription::KyViewDescription(const char* pszName, int iColumns, int iKeys, const vioFieldInfo* pFields,
                                     const unsigned short* pKeyPositions)
    : KyViewDescription(pszName, vioAccessUpdate, iColumns, iKeys, "") {
  // Only this constructor allocates the columns with new, so only its descriptions delete them in
  // the destructor.
  m_fOwnsColumns = true;
  // Without a position table every key stays 0xFFFF, and GetKeyColumn then finds keys through the
  // columns' key sequences.
  for (int k = 0; k < GetKeyCount(); ++k) m_KeyPositions[static_cast<size_t>(k)] = pKeyPositions ? pKeyPositions[k] : 0xFFFF;
  for (int i = 0; i < GetColumnCount() && pFields; ++i) {
    short sequence = 0;
    // A column's key sequence is the 1-based number of the key that names it. Positions {2, 0}
    // give column 2 sequence 1 and column 0 sequence 2; if two keys name one column, the later key
    // wins.
    for (int k = 0; k < GetKeyCount(); ++k)
      if (m_KeyPositions[static_cast<size_t>(k)] == i) sequence = static_cast<short>(k + 1);
    auto* column = new KySQLCol;
    const vioFieldInfo& field = pFields[i];
    // Init puts the column into slot i through SetColumn; index i + 1 always lies within
    // 1..GetColumnCount() here.
    column->Init(this, "", field.pszColumnName, field.type, field.lLength, field.lScale, sequence, field.lAttribute,
                 static_cast<short>(i + 1));
  }
}

KyViewDescription::~KyViewDescription() {
  // Release only drops this description's use of the shared access object; it is not deleted here.
  if (m_pWrapper) m_pWrapper->Release();
  if (m_fOwnsColumns)
    for (KySQLCol* column : m_Columns) delete column;
}

KySQLCol* KyViewDescription::GetColumn(int i) const {
  return i >= 0 && i < GetColumnCount() ? m_Columns[static_cast<size_t>(i)] : nullptr;
}

// A key whose position is not known (or lies outside the columns) has no
// column, rather than standing for column 0.
KySQLCol* KyViewDescription::GetKeyColumn(int k) const {
  if (k < 0 || k >= GetKeyCount()) return nullptr;
  const unsigned short position = m_KeyPositions[static_cast<size_t>(k)];
  // The position is a 0-based column index; one past the columns yields null through GetColumn's
  // range check.
  if (position != 0xFFFF) return GetColumn(position);
  // With no known position, the first column whose key sequence equals k + 1 stands for key k.
  for (KySQLCol* column : m_Columns)
    if (column && column->GetKeySequence() == k + 1) return column;
  return nullptr;
}

void KyViewDescription::SetColumn(int i, KySQLCol* pColumn) {
  if (i >= 0 && i < GetColumnCount()) m_Columns[static_cast<size_t>(i)] = pColumn;
}

void KyViewDescription::SetDatabaseConnectionName(const char* pszName, int iFlag) {
  m_strConnectionName = pszName ? pszName : "";
  m_iConnectionFlag = iFlag;
}

KyViewIO* KyViewDescription::GetWrapper(KyFunctionData* pFunction, const char* pszWrapperName) {
  // The function's connection name is taken only while the description has none; after that it
  // sticks.
  if (m_strConnectionName.IsEmpty() && pFunction) m_strConnectionName = pFunction->GetDatabaseConnectionName();
  // An attached access object on the same connection name is answered as it is, with no registry
  // lookup and no new SetViewDescription.
  if (m_pWrapper && m_pWrapper->GetConnection() &&
      m_pWrapper->GetConnection()->GetConnectionName() == m_strConnectionName)
    return m_pWrapper;
  if (m_pWrapper) m_pWrapper->Release();
  m_pWrapper = nullptr;
  KyCallMgr* callMgr = KyCallMgr::GetCallMgr();
  if (!callMgr) return nullptr;
  // Any flag other than KindOCI selects ODBC.
  const int kind = m_iConnectionFlag == KyDatabaseConnection::KindOCI ? KyDatabaseConnection::KindOCI
                                                                       : KyDatabaseConnection::KindODBC;
  KyString key;
  // Access objects are shared by view name, wrapper name and connection name joined with "_".
  // Another connection gives another key and so another object.
  key.Format("%s_%s_%s", m_strName.c_str(), pszWrapperName ? pszWrapperName : "", m_strConnectionName.c_str());
  KyWrapperList* list = callMgr->GetWrapperList();
  KyViewIO* view = list->LookUp(key);
  if (!view) {
    KyDatabaseConnection* connection = KyGetDatabaseConnection(m_strConnectionName, kind);
    // With no connection the answer is null and m_pWrapper stays null.
    if (!connection) return nullptr;
    view = new KyViewIO(connection);
    list->Push(key, view);
  }
  // This call also sets m_pWrapper, through SetAttachedWrapper(this).
  view->SetViewDescription(this, m_iRows);
  return view;
}

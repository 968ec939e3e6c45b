#pragma once
#include <QList>
#include <QString>

// libxlsxwriter does not notice when a write into its temporary files fails (a full temporary
// folder): it packs what they hold and reports success. The workbook at `path` is read back:
// every part must be whole, and sheet n must hold its `sheetRows`[n - 1] rows, numbered without
// a gap. Raises PlatformError when it does not.
void checkWorkbookWhole(const QString& path, const QList<int>& sheetRows);

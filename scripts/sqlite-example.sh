#!/bin/sh
# A small SQLite database reached through unixODBC, as a view reaches it:
# an ODBC.INI with one data source "shop", a table with two rows, and the
# rows read back through the driver manager (isql). Everything lives in a
# temporary folder that is removed at the end.
set -eu
here=$(mktemp -d /tmp/ky_sqlite_example_XXXXXX)
trap 'rm -rf "$here"' EXIT
for tool in sqlite3 isql; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/bootstrap.sh" >&2; exit 1; }
done
sqlite3 "$here/shop.db" "CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT, price NUMERIC);
INSERT INTO item VALUES (1, 'Lamp', 19.90), (2, 'Chair', 45.00);"
printf '[shop]\nDriver=SQLite3\nDatabase=%s\n' "$here/shop.db" >"$here/odbc.ini"
echo "ODBC.INI:"; cat "$here/odbc.ini"
echo "SELECT id, name, price FROM item ORDER BY id" | ODBCINI="$here/odbc.ini" isql -b -v -c -d, shop

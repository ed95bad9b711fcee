/*
 * Builds a table's file name from its number: 26 gives table26.dat, 28 gives Table28.dat.
 */
#include "items/table_names.h"

#include "items/table_numbers.h"

Text TableFileNameOf(int tableNumber) {
    Text name = MakeText(tableNumber <= LastLowerCaseTable ? "table" : "Table");
    AppendNumber(name, tableNumber);
    AppendText(name, ".dat");
    return name;
}

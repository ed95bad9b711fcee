#include "items/table_names.h"

Text TableFileNameOf(int tableNumber) {
    Text name = MakeText(tableNumber <= 26 ? "table" : "Table");
    AppendNumber(name, tableNumber);
    AppendText(name, ".dat");
    return name;
}

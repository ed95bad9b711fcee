// The environment every test starts from.
#pragma once

// A folder that holds no tables, for the data folders of the table search.
inline constexpr const char* NoDataFolder = "/nonexistent/magicitems-tests";

// No MAGICITEMS_TABLES, data folders that hold nothing, a fixed terminal type and locale.
// A test that needs more sets it on top.
void SetTestEnvironment();

// The service described for its callers: an OpenAPI 3.1 document of every path, its
// parameters and the shape of every answer.
#pragma once

#include <string>

const std::string& OpenApiDocument();

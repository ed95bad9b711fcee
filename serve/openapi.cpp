/*
 * Holds the service's OpenAPI description as one fixed JSON text and hands it out through
 * OpenApiDocument, whose result Answer sends unchanged. The paths refer by "$ref" to shared
 * parameters, responses and schemas further down, so a change to one of those reaches each path
 * that names it. The text is not computed from the code that reads requests or builds answers: a
 * new limit, field or status there has to be entered here by hand as well. The bounds on the table
 * parameter, for example, match the item tables that KindsKnown accepts, 1 to 31 without 27.
 */
#include "serve/openapi.h"

namespace {

// A raw string: it ends only at the closing parenthesis followed by json and a quote, and
// backslashes reach the client as written, so the doubled one in the seed pattern is JSON's escape
// for a single one. Objects with "additionalProperties" false admit no unlisted field, so one
// added in TablesAnswer, OddsAnswer or RefusalAnswer must be listed here too. ItemFields is left
// open on purpose: Item extends it through "allOf", and a closed ItemFields would reject Item's
// own "type" and "number". The differing "type" constants let just one branch of "oneOf" match a
// result.
const char* const Document = R"json({
  "openapi": "3.1.0",
  "info": {
    "title": "Magic Items rolls",
    "version": "1.0.0",
    "summary": "Random magic items, hoards and intelligent weapons for a game master's bots, macros and overlays",
    "license": {"name": "MIT", "identifier": "MIT"}
  },
  "servers": [{"url": "http://127.0.0.1:8080"}],
  "paths": {
    "/v1/items": {
      "get": {
        "operationId": "items",
        "summary": "Random magic items, as `magicitems items N` rolls them",
        "parameters": [
          {"$ref": "#/components/parameters/count"},
          {"$ref": "#/components/parameters/kind"},
          {"name": "table", "in": "query", "description": "only items of this item table", "schema": {"type": "integer", "minimum": 1, "maximum": 31, "not": {"enum": [27]}}},
          {"$ref": "#/components/parameters/seed"},
          {"$ref": "#/components/parameters/unique"},
          {"$ref": "#/components/parameters/format"}
        ],
        "responses": {"200": {"$ref": "#/components/responses/Roll"}, "400": {"$ref": "#/components/responses/Refused"}, "409": {"$ref": "#/components/responses/Refused"}, "414": {"$ref": "#/components/responses/Refused"}, "503": {"$ref": "#/components/responses/Refused"}}
      }
    },
    "/v1/hoard": {
      "get": {
        "operationId": "hoard",
        "summary": "How many magic items a character of a level has, then that many items",
        "parameters": [
          {"$ref": "#/components/parameters/level"},
          {"$ref": "#/components/parameters/kind"},
          {"$ref": "#/components/parameters/seed"},
          {"$ref": "#/components/parameters/unique"},
          {"$ref": "#/components/parameters/format"}
        ],
        "responses": {"200": {"$ref": "#/components/responses/Roll"}, "400": {"$ref": "#/components/responses/Refused"}, "409": {"$ref": "#/components/responses/Refused"}, "414": {"$ref": "#/components/responses/Refused"}, "503": {"$ref": "#/components/responses/Refused"}}
      }
    },
    "/v1/count": {
      "get": {
        "operationId": "count",
        "summary": "How many magic items a character of a level has",
        "parameters": [
          {"$ref": "#/components/parameters/level"},
          {"$ref": "#/components/parameters/seed"},
          {"$ref": "#/components/parameters/format"}
        ],
        "responses": {"200": {"$ref": "#/components/responses/Roll"}, "400": {"$ref": "#/components/responses/Refused"}, "414": {"$ref": "#/components/responses/Refused"}, "503": {"$ref": "#/components/responses/Refused"}}
      }
    },
    "/v1/weapons": {
      "get": {
        "operationId": "weapons",
        "summary": "Intelligent weapons and their sheets",
        "parameters": [
          {"$ref": "#/components/parameters/count"},
          {"$ref": "#/components/parameters/seed"},
          {"$ref": "#/components/parameters/format"}
        ],
        "responses": {"200": {"$ref": "#/components/responses/Roll"}, "400": {"$ref": "#/components/responses/Refused"}, "414": {"$ref": "#/components/responses/Refused"}, "503": {"$ref": "#/components/responses/Refused"}}
      }
    },
    "/v1/tables": {
      "get": {
        "operationId": "tables",
        "summary": "Every table: its number, kind, name, lines and chance of being read",
        "responses": {
          "200": {"description": "the tables", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Tables"}}}},
          "400": {"$ref": "#/components/responses/Refused"},
          "503": {"$ref": "#/components/responses/Refused"}
        }
      }
    },
    "/v1/odds": {
      "get": {
        "operationId": "odds",
        "summary": "The exact chance of every item the item roll can give",
        "responses": {
          "200": {"description": "the odds", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Odds"}}}},
          "400": {"$ref": "#/components/responses/Refused"},
          "503": {"$ref": "#/components/responses/Refused"}
        }
      }
    },
    "/openapi.json": {
      "get": {
        "operationId": "openapi",
        "summary": "This document",
        "responses": {"200": {"description": "the OpenAPI document", "content": {"application/json": {"schema": {"type": "object"}}}}}
      }
    },
    "/healthz": {
      "get": {
        "operationId": "health",
        "summary": "Whether the service answers",
        "responses": {"200": {"description": "it does", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Health"}}}}}
      }
    }
  },
  "components": {
    "parameters": {
      "count": {"name": "count", "in": "query", "description": "how many to roll", "schema": {"type": "integer", "minimum": 1, "maximum": 1000, "default": 1}},
      "level": {"name": "level", "in": "query", "required": true, "description": "the character's level", "schema": {"type": "integer", "minimum": 1, "maximum": 20}},
      "kind": {"name": "kind", "in": "query", "description": "only items of these kinds (GET /v1/tables lists them); may be repeated", "style": "form", "explode": true, "schema": {"type": "array", "items": {"type": "string", "pattern": "^[A-Za-z0-9_-]{1,40}$"}}},
      "seed": {"name": "seed", "in": "query", "description": "the seed to roll from, 0 to 4294967295 or a time of day HH:MM:SS.CC; the answer gives the one used", "schema": {"type": "string", "pattern": "^([0-9]{1,10}|[0-9]{1,2}:[0-9]{2}:[0-9]{2}(\\.[0-9]{1,2})?)$"}},
      "unique": {"name": "unique", "in": "query", "description": "no item text twice in this answer", "schema": {"type": "boolean", "default": false}},
      "format": {"name": "format", "in": "query", "description": "json (the default, or markdown when Accept asks for text/markdown), markdown or text", "schema": {"type": "string", "enum": ["json", "markdown", "text"]}}
    },
    "headers": {
      "Seed": {"description": "the seed used", "schema": {"type": "integer", "minimum": 0, "maximum": 4294967295}}
    },
    "responses": {
      "Roll": {
        "description": "the roll",
        "headers": {"X-Magicitems-Seed": {"$ref": "#/components/headers/Seed"}},
        "content": {
          "application/json": {"schema": {"$ref": "#/components/schemas/Roll"}},
          "text/markdown": {"schema": {"type": "string"}},
          "text/plain": {"schema": {"type": "string"}}
        }
      },
      "Refused": {
        "description": "a request turned down",
        "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}
      }
    },
    "schemas": {
      "Roll": {
        "type": "object",
        "required": ["seed", "lines", "results"],
        "properties": {
          "seed": {"type": "integer", "minimum": 0, "maximum": 4294967295},
          "lines": {"type": "array", "items": {"type": "string"}, "description": "the text output, a line each"},
          "results": {"type": "array", "items": {"oneOf": [{"$ref": "#/components/schemas/Item"}, {"$ref": "#/components/schemas/Weapon"}, {"$ref": "#/components/schemas/Count"}]}}
        },
        "additionalProperties": false
      },
      "Draw": {
        "type": "object",
        "required": ["die", "roll"],
        "properties": {"die": {"type": "integer", "minimum": 2}, "roll": {"type": "integer", "minimum": 1}}
      },
      "ItemFields": {
        "type": "object",
        "required": ["text", "d100", "table", "chosen_table", "file", "line", "suffix", "sent_on_from", "draws"],
        "properties": {
          "text": {"type": "string"},
          "d100": {"type": ["integer", "null"], "minimum": 1, "maximum": 100},
          "table": {"type": "integer"},
          "chosen_table": {"type": "integer"},
          "file": {"type": "string"},
          "path": {"type": "string"},
          "line": {"type": "integer", "minimum": 1},
          "suffix": {"type": "string"},
          "sent_on_from": {"type": ["integer", "null"]},
          "draws": {"type": "array", "items": {"$ref": "#/components/schemas/Draw"}},
          "kind": {"type": "string"},
          "table_name": {"type": "string"}
        }
      },
      "Item": {
        "allOf": [{"$ref": "#/components/schemas/ItemFields"}],
        "type": "object",
        "required": ["type", "number"],
        "properties": {
          "type": {"const": "item"},
          "number": {"type": "integer", "minimum": 1},
          "rolled_again": {"type": "integer", "minimum": 0, "description": "with unique=true: the rolls that gave an item already given"}
        }
      },
      "Weapon": {
        "type": "object",
        "required": ["type", "number", "text", "bonus", "intelligence", "ego", "alignment", "item", "sheet", "draws"],
        "properties": {
          "type": {"const": "weapon"},
          "number": {"type": "integer", "minimum": 1},
          "text": {"type": "string"},
          "bonus": {"type": "integer"},
          "intelligence": {"type": "integer"},
          "ego": {"type": "integer"},
          "personality": {"type": "integer"},
          "alignment": {"type": "string"},
          "communication": {"type": "string"},
          "telepathy": {"type": "boolean"},
          "reads_languages": {"type": "boolean"},
          "reads_magic": {"type": "boolean"},
          "languages": {"type": "array", "items": {"type": "string"}},
          "abilities": {"type": "array", "items": {"type": "string"}},
          "power": {"type": ["string", "null"]},
          "purpose": {"type": ["string", "null"]},
          "purpose_power": {"type": ["string", "null"]},
          "item": {"$ref": "#/components/schemas/ItemFields"},
          "sheet": {"type": "array", "items": {"type": "string"}},
          "draws": {"type": "array", "items": {"$ref": "#/components/schemas/Draw"}}
        }
      },
      "Count": {
        "type": "object",
        "required": ["type", "level", "count", "d100s"],
        "properties": {
          "type": {"const": "count"},
          "level": {"type": "integer", "minimum": 1, "maximum": 20},
          "count": {"type": "integer", "minimum": 0, "maximum": 20},
          "d100s": {"type": "array", "items": {"type": "integer", "minimum": 1, "maximum": 100}}
        }
      },
      "Tables": {
        "type": "object",
        "required": ["denominator", "tables"],
        "properties": {
          "denominator": {"type": "integer", "minimum": 1},
          "tables": {
            "type": "array",
            "items": {
              "type": "object",
              "required": ["number", "kind", "name", "file", "lines", "chance", "fraction"],
              "properties": {
                "number": {"type": "integer", "minimum": 1, "maximum": 37},
                "kind": {"type": ["string", "null"]},
                "name": {"type": ["string", "null"]},
                "file": {"type": "string"},
                "lines": {"type": ["integer", "null"], "minimum": 0, "description": "null when no folder has the table"},
                "chance": {"type": ["integer", "null"], "minimum": 0, "description": "of the item roll reading this table, in 1/denominator; null for a table it never reads"},
                "fraction": {"type": ["string", "null"], "pattern": "^[0-9]+/[0-9]+$"}
              },
              "additionalProperties": false
            }
          }
        },
        "additionalProperties": false
      },
      "Odds": {
        "type": "object",
        "required": ["denominator", "tables"],
        "properties": {
          "denominator": {"type": "integer", "minimum": 1},
          "tables": {
            "type": "array",
            "items": {
              "type": "object",
              "required": ["number", "kind", "file", "chance", "fraction", "items"],
              "properties": {
                "number": {"type": "integer"},
                "kind": {"type": ["string", "null"]},
                "file": {"type": "string"},
                "chance": {"type": "integer", "minimum": 0},
                "fraction": {"type": "string"},
                "items": {
                  "type": "array",
                  "items": {
                    "type": "object",
                    "required": ["line", "text", "suffix", "chance", "fraction"],
                    "properties": {
                      "line": {"type": "integer", "minimum": 1},
                      "text": {"type": "string"},
                      "suffix": {"type": "string"},
                      "chance": {"type": "integer", "minimum": 1},
                      "fraction": {"type": "string", "pattern": "^[0-9]+/[0-9]+$"}
                    },
                    "additionalProperties": false
                  }
                }
              },
              "additionalProperties": false
            }
          }
        },
        "additionalProperties": false
      },
      "Health": {
        "type": "object",
        "required": ["status"],
        "properties": {"status": {"const": "ok"}},
        "additionalProperties": false
      },
      "Error": {
        "type": "object",
        "required": ["error", "parameter"],
        "properties": {
          "error": {"type": "string", "minLength": 1},
          "parameter": {"type": ["string", "null"], "description": "the query parameter the request is refused for, null when it is about none"}
        },
        "additionalProperties": false
      }
    }
  }
}
)json";

}  // namespace

// Gives the same string object on each call, so the reference stays good for as long as the
// program runs and the caller has nothing to free. Answer passes it to JsonAnswer, which takes its
// body by value; each answer therefore owns a copy that it can move or change without touching
// this one.
const std::string& OpenApiDocument() {
    // Built from the literal on the first call and kept. Answer comes here without holding
    // RollLock, so several threads may arrive at once; the language guarantees that one of them
    // initialises a local static while the others wait. After that the string is const and only
    // read, which needs no lock. The length is found by looking for the terminating zero, so the
    // document itself must not contain a zero byte.
    static const std::string text = Document;
    return text;
}

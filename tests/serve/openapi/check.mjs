// The service's OpenAPI document through a validator that knows OpenAPI 3.1, and the
// answers of a running service to every path, in every format and with its refusals,
// checked against the schemas the document gives for that status and media type.
//   node check.mjs MAGICITEMS TABLES_FOLDER
import { spawn } from "node:child_process";
import { Validator } from "@seriousme/openapi-schema-validator";
import Ajv2020 from "ajv/dist/2020.js";

const [program, tables] = process.argv.slice(2);
let failures = 0;
function fail(message) {
  failures += 1;
  console.error("FAIL " + message);
}

const service = spawn(program, ["serve", "--listen", "127.0.0.1:0", "--tables", tables], {
  stdio: ["ignore", "ignore", "pipe"],
});
const port = await new Promise((resolve, reject) => {
  let text = "";
  service.stderr.on("data", (chunk) => {
    text += chunk;
    const found = /serving on http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
    if (found) resolve(Number(found[1]));
  });
  service.on("exit", () => reject(new Error("the service stopped: " + text)));
});
const base = `http://127.0.0.1:${port}`;

try {
  const document = await (await fetch(base + "/openapi.json")).json();
  const result = await new Validator().validate(structuredClone(document));
  if (!result.valid) fail("the document is not valid OpenAPI 3.1: " + JSON.stringify(result.errors, null, 1));
  if (document.openapi !== "3.1.0") fail("the document is not OpenAPI 3.1.0");
  // And the validator does turn a broken one down.
  const broken = structuredClone(document);
  broken.paths["/v1/items"].get.parameters[0] = { name: "count", in: "body" };
  if ((await new Validator().validate(broken)).valid) fail("the validator took a parameter in the body");

  // The document's schemas, with their references into the document as it stands.
  const ajv = new Ajv2020({ strict: false, allErrors: true });
  const id = "urn:magicitems:openapi";
  ajv.addSchema({ $id: id, components: document.components });
  const resolve = (object) => (object.$ref ? resolve(document.components.responses[object.$ref.split("/").pop()]) : object);

  const requests = [
    ["/v1/items?count=3&seed=7"], ["/v1/items?count=5&kind=ring&kind=potion&unique=true"],
    ["/v1/items?table=25&count=2&format=markdown"], ["/v1/items?count=2", { Accept: "text/markdown" }],
    ["/v1/items?format=text&count=4"], ["/v1/hoard?level=12&seed=5"], ["/v1/hoard?level=20&unique=true&format=text"],
    ["/v1/count?level=7"], ["/v1/count?level=7&format=markdown"], ["/v1/weapons?count=2&seed=3"],
    ["/v1/weapons?format=markdown"], ["/v1/tables"], ["/v1/odds"], ["/healthz"], ["/openapi.json"],
    ["/v1/items?count=0"], ["/v1/items?colour=red"], ["/v1/hoard"], ["/v1/items?kind=dragon"],
    ["/v1/items?table=6&count=21&unique=true"], ["/v1/items?" + "x".repeat(3000)], ["/v1/tables?x=1"],
  ];
  let checked = 0;
  for (const [path, headers] of requests) {
    const response = await fetch(base + path, { headers });
    const body = await response.text();
    const operation = document.paths[path.split("?")[0]]?.get;
    const described = operation && operation.responses[String(response.status)];
    if (!described) {
      fail(`${path}: status ${response.status} is not in the document`);
      continue;
    }
    const type = (response.headers.get("content-type") || "").split(";")[0];
    const media = resolve(described).content?.[type];
    if (!media) {
      fail(`${path}: ${type} is not a media type the document gives for ${response.status}`);
      continue;
    }
    const value = type === "application/json" ? JSON.parse(body) : body;
    const pointer = media.schema.$ref ? id + media.schema.$ref : null;
    const validate = pointer ? ajv.getSchema(pointer) : ajv.compile(media.schema);
    if (!validate(value)) fail(`${path}: ${JSON.stringify(validate.errors).slice(0, 600)}`);
    checked += 1;
  }
  // A schema that lets everything through would pass all of the above.
  const roll = ajv.getSchema(id + "#/components/schemas/Roll");
  if (roll({ seed: 1, lines: [], results: [{ type: "item" }] })) fail("the Roll schema takes an item without its fields");
  if (roll({ seed: -1, lines: [], results: [] })) fail("the Roll schema takes a negative seed");
  console.log(`${checked} answers checked against the document; ${failures} failures`);
} finally {
  service.kill("SIGTERM");
}
process.exitCode = failures === 0 ? 0 : 1;

// The check that the test command runs first: every outside program of the table that is missing
// is named on a line of its own with its Debian package, and only for the groups asked for.
import { test, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const script = path.resolve("scripts/check-programs");
const table = fs.readFileSync("scripts/programs.txt", "utf8").split("\n")
  .map((line) => line.trim().split(/\s+/))
  .filter(([group]) => group && !group.startsWith("#"));
const bin = fs.mkdtempSync(path.join(os.tmpdir(), "mossfern-programs-"));
after(() => fs.rmSync(bin, { recursive: true, force: true }));

function stub(name, text = "#!/bin/sh\n") {
  fs.writeFileSync(path.join(bin, name), text, { mode: 0o755 });
}

// With PATH holding only the stubs; programs given by full path are looked up where they are.
function check(...groups) {
  const run = spawnSync("/bin/bash", [script, ...groups], { encoding: "utf8", env: { PATH: bin } });
  return { status: run.status, lines: run.stdout.split("\n").filter(Boolean) };
}

test("each missing program of the asked groups is named once with its package", () => {
  stub("xdotool");
  const { status, lines } = check("window", "fuzz");
  const expected = [...new Map(table
    .filter(([group, program]) => ["window", "fuzz"].includes(group) && program !== "xdotool")
    .filter(([, program]) => !program.startsWith("/") || !fs.existsSync(program))
    .map(([, program, pkg]) => [program, pkg === "-"
      ? `missing program: ${program} (scripts/install-node installs it)`
      : `missing program: ${program} (Debian package ${pkg})`])).values()];
  assert.equal(status, 1);
  assert.deepEqual(lines.toSorted(), expected.toSorted());
  assert.ok(lines.includes("missing program: trayer (Debian package trayer)"));
  assert.ok(lines.every((line) => !line.includes("chromium")), "other groups are not checked");
});

test("a Node.js too old for the page build is named", () => {
  const cases = [
    { version: "18.20.4", named: true },
    { version: "20.18.3", named: true },
    { version: "20.19.0", named: false },
    { version: "22.1.0", named: false },
  ];
  for (const { version, named } of cases) {
    stub("node", `#!/bin/sh\necho ${version}\n`);
    const { lines } = check("build");
    const line = `too old: node ${version} (the page build needs Node.js 20.19 or newer; scripts/install-node installs it)`;
    assert.equal(lines.includes(line), named, `${version}: ${lines.join(" | ")}`);
  }
});

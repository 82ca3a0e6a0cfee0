// How long the widget is without its page after the web process dies: from SIGKILL of the real
// program's web process to its page answering load_data through the bridge again (a fresh
// WebDriver session, as a person's next click would find it). The median of three ends, the most
// that are restarted within a minute.
import fs from "node:fs";
import path from "node:path";

import { cleanUp, scratch, sleep, startDriven, webProcesses } from "../../../tests/shell/harness.mjs";

async function answered(program, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const session = await program.connect(Math.max(end - Date.now(), 1));
    const load = await session.invoke("load_data", {}, 5000).catch(() => ({}));
    if (load.value) return session;
    await session.close();
  }
  return null;
}

const { env, dataDir } = scratch("respawn-bench");
fs.writeFileSync(path.join(dataDir, "mossfern.json"), JSON.stringify({ version: 3, pets: [], events: [] }));
const program = await startDriven(env);
const samples = [];
try {
  let session = await answered(program, 30_000);
  for (let round = 0; session && round < 3; ++round) {
    await sleep(1000);  // a page that has settled
    const killed = Date.now();
    for (const pid of webProcesses(program.child.pid)) process.kill(pid, "SIGKILL");
    await session.close();
    session = await answered(program, 20_000);
    if (session) samples.push(Date.now() - killed);
  }
} finally {
  cleanUp();
}
samples.sort((a, b) => a - b);
console.log(`respawn_ms: ${samples.length === 3 ? samples[1] : "n/a (the page did not come back)"}`);

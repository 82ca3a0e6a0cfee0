// The page's read of the stored document in the real program under a virtual display, against
// JSON.parse of the same text in the same page: with a 20-pet, 50,000-event document, each round
// times the bridge's document read (the answer parsed, as the page receives it) and the parse
// of the stored text, in alternating order, and prints the median ratio and its range.
//   node load_bench.mjs [ROUNDS]    (MOSSFERN_BUILD_DIR picks the build)
import fs from "node:fs";
import path from "node:path";
import { benchDocument } from "../../src/widget-document.mjs";
import { cleanUp, scratch, sleep, startDriven, waitFor } from "../../../tests/shell/harness.mjs";

const rounds = Number(process.argv[2] ?? 9);
const SETTLE_MS = 3000; // the page's start-up work and first save are over by then

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// In the page: the read as the page's persistence does it (older bridges without the document
// read answer through invoke, whose document text the page parses once more).
const ROUNDS_SCRIPT = `
  const done = arguments[arguments.length - 1];
  const rounds = ${rounds};
  const shell = window.mossfernShell;
  const pause = () => new Promise((resolve) => setTimeout(resolve, 150));
  const read = async () => shell.loadData ? (await shell.loadData()).json : JSON.parse((await shell.invoke("load_data")).json);
  (async () => {
    const text = (await shell.invoke("load_data")).json;
    const times = [];
    for (let i = 0; i < rounds; i++) {
      const one = { load: 0, parse: 0 };
      for (const side of i % 2 ? ["parse", "load"] : ["load", "parse"]) {
        await pause();
        const started = performance.now();
        const doc = side === "load" ? await read() : JSON.parse(text);
        one[side] = performance.now() - started;
        if (doc.events.length !== 50000) throw new Error("wrong document: " + doc.events.length);
      }
      times.push(one);
    }
    return times;
  })().then(done, (error) => done({ error: String(error) }));`;

try {
  const { env, dataDir } = scratch("load");
  const today = new Date().toLocaleDateString("sv-SE");
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), JSON.stringify(benchDocument({ pets: 20, events: 50_000, today })));
  const driven = await startDriven(env);
  const session = await driven.connect(30_000);
  await waitFor(async () => (await session.invoke("load_data", {}, 20_000)).value, 30_000, "the page answers");
  await sleep(SETTLE_MS);
  const times = await session.run(ROUNDS_SCRIPT, 300_000);
  if (!Array.isArray(times)) throw new Error(`the page's rounds failed: ${JSON.stringify(times)}`);
  const ratios = times.map((t) => t.load / t.parse);
  console.log(`load_50k_vs_parse: ${median(ratios).toFixed(2)}`);
  console.log(`load_50k_vs_parse_range: ${Math.min(...ratios).toFixed(2)}..${Math.max(...ratios).toFixed(2)}`);
  console.log(`load_50k_ms: ${median(times.map((t) => t.load)).toFixed(0)}`);
  console.log(`parse_50k_ms: ${median(times.map((t) => t.parse)).toFixed(0)}`);
  await session.close();
} finally {
  await cleanUp();
}

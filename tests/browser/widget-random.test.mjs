// A short seeded random run through the widget (scripts/random-run makes the long one). The seed
// is printed; MOSSFERN_RANDOM_SEED replays a run.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { careDocument, event, pet, task } from "./fixtures.mjs";
import { PAGE_DIR, startSession } from "./harness.mjs";
import { addDocumentRules, randomRun, storedFaults } from "./random-run.mjs";

let session;
before(async () => {
  session = await startSession(PAGE_DIR);
});
after(async () => {
  await session?.close();
});

describe("random run", () => {
  it("300 random actions leave no page error, a sound stored document and a widget that answers", async (t) => {
    const seed = Number(process.env.MOSSFERN_RANDOM_SEED ?? Math.floor(Math.random() * 2 ** 31));
    t.diagnostic(`seed ${seed}`);
    console.log(`random run seed: ${seed} (MOSSFERN_RANDOM_SEED=${seed} replays it)`);
    const { done } = await randomRun(session, { seed, actions: 300 });
    assert.equal(Object.values(done).reduce((a, b) => a + b, 0), 300);
  });

  // The checks must see what they are there for, or a green run means nothing.
  const mochi = pet({ name: "Mochi" });
  const gone = pet({ name: "Bơ", deleted: true });
  const fed = event(mochi, "2026-12-10", "fed");
  const cases = [
    ["a sound document", careDocument({ pets: [mochi, gone], events: [fed, event(gone, "2026-12-11", "poop", { deleted: true })] }), []],
    ["text that is not JSON", "{", [/not JSON/]],
    ["a document the page refuses", JSON.stringify({ pets: [] }), [/refused/]],
    ["an event read back without its day", careDocument({ pets: [mochi], events: [{ ...fed, date: undefined }] }), [/events: 1 stored records are dropped/]],
    ["a pet read back differently", careDocument({ pets: [{ ...mochi, sex: "?" }] }), [/pets\[0\] changes/]],
    ["one id twice", careDocument({ pets: [mochi], events: [fed, fed] }), [/stored twice/]],
    ["a live event of a removed pet", careDocument({ pets: [mochi, gone], events: [event(gone, "2026-12-11", "poop")] }), [/1 live events name no live pet/]],
    ["a live event of no pet at all", careDocument({ pets: [mochi], tasks: [task(mochi)], events: [event("00000000-0000-4000-8000-ffffffffffff", "2026-12-11", "poop")] }), [/name no live pet/]],
  ];
  for (const [name, stored, expected] of cases) {
    it(`the stored-document check finds ${name === "a sound document" ? "nothing in a sound document" : name}`, async () => {
      const view = await session.open("/", { seed: stored });
      try {
        await addDocumentRules(view.page);
        const faults = await storedFaults(view.page);
        assert.equal(faults.length, expected.length, faults.join("\n"));
        expected.forEach((pattern, i) => assert.match(faults[i], pattern));
      } finally {
        await view.close();
      }
    });
  }
});

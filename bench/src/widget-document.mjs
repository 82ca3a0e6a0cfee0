// Care documents for the widget benchmarks: `pets` pets and `events` events spread over the last
// three years up to `today`, the same for the same arguments. Every pet gets a share of every
// event type, so the calendar of any month has icons to draw. With `shown` set, the first `shown`
// events all belong to the first (selected) pet and lie within the last `shownDays` days, and the
// rest belong to the other pets: two such documents that differ only in `events` show the same
// calendar, so what differs between them is the size of the document alone.
const TYPES = ["fed", "poop", "shed", "weight", "length", "vet", "task", "note"];
const SPECIES = ["snake", "lizard", "turtle", "frog", "cat", "dog", "bird", "rabbit", "hamster", "fish", "other"];
const SPAN_DAYS = 3 * 365;

function uuid(kind, n) {
  const h = n.toString(16).padStart(12, "0");
  return `${kind}0000000-0000-4000-8000-${h}`;
}

function dayBefore(today, offset) {
  const [y, m, d] = today.split("-").map(Number);
  return new Date(Date.UTC(y, m - 1, d - offset)).toISOString().slice(0, 10);
}

export function petId(n) {
  return uuid("a", n);
}

export function benchDocument({ pets = 20, events = 50_000, today, settings = {}, shown = 0, shownDays = 400 }) {
  const petList = [];
  for (let i = 0; i < pets; i++) {
    petList.push({
      id: petId(i),
      name: `Bé ${i + 1}`,
      species: SPECIES[i % SPECIES.length],
      sex: i % 2 ? "female" : "male",
      prey: "chuột",
      feedIntervalDays: 3 + (i % 5),
      createdAt: "2023-01-01T00:00:00.000Z",
      updatedAt: "2023-01-01T00:00:00.000Z",
    });
  }
  const eventList = [];
  for (let i = 0; i < events; i++) {
    const type = TYPES[i % TYPES.length];
    const focused = i < shown;
    const date = focused
      ? dayBefore(today, Math.floor((i * shownDays) / shown))
      : dayBefore(today, Math.floor(((i - shown) * SPAN_DAYS) / (events - shown)));
    const owner = focused ? 0 : shown > 0 ? 1 + (Math.floor(i / TYPES.length) % (pets - 1)) : Math.floor(i / TYPES.length) % pets;
    const e = {
      id: uuid("b", i),
      petId: petId(owner),
      date,
      type,
      time: `${String(8 + (i % 12)).padStart(2, "0")}:${String((i * 7) % 60).padStart(2, "0")}`,
      updatedAt: `${date}T09:00:00.000Z`,
    };
    if (type === "fed") e.text = "chuột";
    if (type === "weight") e.value = 300 + (i % 500);
    if (type === "length") e.value = 40 + (i % 100);
    if (type === "note") e.text = "Ghi chú ngắn";
    eventList.push(e);
  }
  return { version: 3, pets: petList, events: eventList, tasks: [], settings: { analyticsConsent: false,
    analyticsId: "0f1e2d3c-4b5a-4968-8776-655443322110", selectedPetId: petId(0), ...settings } };
}

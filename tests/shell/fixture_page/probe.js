// Exercises the real bridge and records what it saw in the care document it saves. A stored
// document with "stay": true keeps the program running until its window is shown by a second
// start; otherwise the probe quits at once.
window.__cspRefused = false;
document.addEventListener("securitypolicyviolation", () => {
  window.__cspRefused = true;
});

async function attempt(name, args) {
  try {
    return { value: await window.mossfernShell.invoke(name, args) };
  } catch (error) {
    return { error };
  }
}

async function save(probe) {
  const doc = { version: 3, pets: [], events: [], tasks: [], settings: {}, probe };
  return attempt("save_data", { json: JSON.stringify(doc), today: "2024-03-05" });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function probe() {
  const runsBefore = Number(localStorage.getItem("mossfern-probe-runs") ?? "0");
  const results = { bridge: typeof window.mossfernShell, runsBefore };
  results.visibleAtStart = await attempt("window|is_visible", {});
  results.onTop = await attempt("window|is_always_on_top", {});
  results.size = await attempt("window|outer_size", {});
  results.monitors = await attempt("window|available_monitors", {});
  results.load = await attempt("load_data", {});
  results.refused = await attempt("window|close", {});
  results.unknown = await attempt("Quit_app", {});
  results.forbidden = await attempt("fs|read_text_file", { path: "/etc/hostname" });
  results.badArgs = await attempt("save_data", { json: "{}" });
  results.notifications = await attempt("notification|is_permission_granted", {});
  results.permission = await attempt("notification|request_permission", {});
  results.notify = await attempt("notification|notify", { title: "Mossfern", body: "Đến giờ cho ăn" });
  results.listedInlineRan = window.__inlineRan === true;
  const unlisted = document.createElement("script");
  unlisted.textContent = "window.__unlistedRan = true;";
  document.head.append(unlisted);
  results.unlistedInlineRan = window.__unlistedRan === true;
  results.cspRefused = window.__cspRefused;
  try {
    results.evalRan = eval("true");
  } catch {
    results.evalRan = false;
  }
  results.secureContext = window.isSecureContext;
  results.randomUUID = typeof crypto.randomUUID === "function" && crypto.randomUUID().length === 36;
  const moved = new Promise((resolve) => {
    window.__mossfernDispatchEvent = (name, payload) => {
      if (name === "window|moved" && payload.x === 37) resolve(payload);
    };
  });
  results.listen = await attempt("event|listen", { event: "window|moved" });

  const stored = results.load.value && results.load.value.json ? JSON.parse(results.load.value.json) : {};
  results.stay = stored.stay === true;
  results.save = await save(results);
  if (results.stay) {
    while (!(await attempt("window|is_visible", {})).value) await sleep(100);
    results.shownByHandOver = true;
    results.move = await attempt("window|set_position", { x: 37, y: 53 });
    results.moved = await Promise.race([moved, sleep(5000).then(() => null)]);
    results.position = await attempt("window|outer_position", {});
    await save(results);
  }
  // Written just before quitting: the next start must find it.
  localStorage.setItem("mossfern-probe-runs", String(runsBefore + 1));
  await attempt("quit_app", {});
}

window.addEventListener("load", () => {
  probe();
});

// Sessions for checks made in both layouts: the widget's views on their fixture page and the
// phone layout on the built page. Called inside a describe block, whose hooks start and close them.
//
//   const layouts = bothLayouts();
//   const view = await layouts.desktop.open("/?view=profile", { seed });
//   const view = await layouts.phone.open("/", { phone: true, seed });
import { after, before } from "node:test";
import { PAGE_DIR, startSession, VIEWS_FIXTURE_DIR } from "./harness.mjs";

export function bothLayouts() {
  const layouts = { desktop: undefined, phone: undefined };
  before(async () => {
    [layouts.desktop, layouts.phone] = await Promise.all([startSession(VIEWS_FIXTURE_DIR), startSession(PAGE_DIR)]);
  });
  after(async () => {
    await Promise.all([layouts.desktop?.close(), layouts.phone?.close()]);
  });
  return layouts;
}

// The page's start: choose the layout once, mark the html element with it before the first
// paint, and load only the chosen root's code. Until it has loaded the page stays empty over the
// transparent window.
import { StrictMode, Suspense, type ComponentType } from "react";
import { createRoot } from "react-dom/client";
import "./main.css";
import { preloadCareDocument } from "./data/persistence";
import { desktopShell, isMobile } from "./data/runMode";
import { skipAbsentFonts } from "./fontStack";
import { RootErrorBoundary } from "./widget/RootErrorBoundary";
import { preloadScreenReading } from "./widget/windowControl";

// The root's module is fetched before the first render rather than through a suspending lazy
// component: React holds back the reveal of suspended content for 300 ms after its fallback
// was shown, which left the page blank that much longer at every start. It is asked for before
// the document is opened, so that it is on its way while the stored text is parsed rather than
// only after. The phone's stylesheet is fetched beside its code: imported by the chunk itself,
// it was awaited before the chunk's own fetch could begin.
const rootModule: Promise<ComponentType> = isMobile
  ? Promise.all([import("./mobile/MobileApp"), import("./mobile/phone.css")]).then(([m]) => m.MobileApp)
  : import("./widget/App").then((m) => m.App);

// Both layouts start from the stored document: reading it overlaps fetching the root's code.
preloadCareDocument();
if (!isMobile) preloadScreenReading();

const html = document.documentElement;
html.classList.remove(isMobile ? "is-desktop" : "is-mobile");
html.classList.add(isMobile ? "is-mobile" : "is-desktop");
// While the root's code is fetched.
if (desktopShell) skipAbsentFonts(html);

function start(Root: ComponentType) {
  createRoot(document.getElementById("root")!).render(
    <StrictMode>
      <RootErrorBoundary>
        <Suspense fallback={null}>
          <Root />
        </Suspense>
      </RootErrorBoundary>
    </StrictMode>,
  );
}

// A root module that fails to load reaches the error boundary like an error while rendering.
void rootModule.then(start, (error: unknown) =>
  start(() => {
    throw error;
  }),
);

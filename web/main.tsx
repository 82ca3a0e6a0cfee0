// The page's start: choose the layout once, mark the html element with it before the first
// paint, and load only the chosen root's code. Until it has loaded the page stays empty over the
// transparent window.
import { lazy, StrictMode, Suspense } from "react";
import { createRoot } from "react-dom/client";
import "./main.css";
import { isMobile } from "./data/runMode";
import { RootErrorBoundary } from "./widget/RootErrorBoundary";

const Root = isMobile
  ? lazy(() => import("./mobile/MobileApp").then((m) => ({ default: m.MobileApp })))
  : lazy(() => import("./widget/App").then((m) => ({ default: m.App })));

const html = document.documentElement;
html.classList.remove(isMobile ? "is-desktop" : "is-mobile");
html.classList.add(isMobile ? "is-mobile" : "is-desktop");

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <RootErrorBoundary>
      <Suspense fallback={null}>
        <Root />
      </Suspense>
    </RootErrorBoundary>
  </StrictMode>,
);

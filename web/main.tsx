import { useEffect } from "react";
import { createRoot } from "react-dom/client";

import { PawLogo } from "./data/PawLogo";
import { desktopShell, isMobile } from "./data/runMode";
import { useCareData } from "./data/useCareData";
import { currentWindow } from "./shell/window";

// Interim entry until the widget and phone roots exist: it loads the care document through the
// real store and, in the desktop shell, shows the window that starts hidden.
function InterimRoot() {
  const care = useCareData();

  useEffect(() => {
    if (!care.ready || !desktopShell) return;
    const win = currentWindow();
    void win.show().then(() => win.setFocus()).catch((error: unknown) => console.error("show window failed", error));
  }, [care.ready]);

  if (!care.ready) return null;
  return (
    <main style={{ fontFamily: "sans-serif", padding: 24, background: "#f4f8ef", borderRadius: 16, height: "100vh", boxSizing: "border-box" }}>
      <h1 style={{ display: "flex", alignItems: "center", gap: 8, margin: 0 }}>
        <PawLogo size={28} /> Mossfern
      </h1>
      {care.notice && <p role="status">{care.notice}</p>}
      <p>
        {care.data.pets.length} thú cưng, {care.data.events.length} sự kiện chăm sóc
      </p>
    </main>
  );
}

document.documentElement.classList.add(isMobile ? "is-mobile" : "is-desktop");
createRoot(document.getElementById("root")!).render(<InterimRoot />);

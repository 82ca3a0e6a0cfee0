import { createRoot } from "react-dom/client";

// Placeholder entry until the widget and phone roots exist.
function Placeholder() {
  return <p>Mossfern</p>;
}

createRoot(document.getElementById("root")!).render(<Placeholder />);

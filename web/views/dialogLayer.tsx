// Where a dialog opened deep inside a view is drawn: the layout root names the element whose
// whole area a modal backdrop covers (the widget's card, the phone's screen). Without one the
// dialog stays where it was rendered.
import { createContext, useContext, type ReactNode } from "react";
import { createPortal } from "react-dom";

const DialogLayer = createContext<HTMLElement | null>(null);

export const DialogLayerProvider = DialogLayer.Provider;

export function InDialogLayer({ children }: { children: ReactNode }) {
  const host = useContext(DialogLayer);
  return host ? createPortal(children, host) : <>{children}</>;
}

// The one boundary around the page's root: a render error shows the error card and is still
// reported like any uncaught error. Nothing is written to the stored data.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { errorText } from "../data/errorText";
import { sendErrorReport } from "../stats/stats";
import { ErrorCard } from "./ErrorCard";

interface Props {
  children: ReactNode;
}

interface State {
  failed: boolean;
  error: unknown;
}

export class RootErrorBoundary extends Component<Props, State> {
  override state: State = { failed: false, error: undefined };

  static getDerivedStateFromError(error: unknown): State {
    return { failed: true, error };
  }

  override componentDidCatch(error: unknown, _info: ErrorInfo): void {
    const stack = error instanceof Error ? error.stack : undefined;
    try {
      sendErrorReport(errorText(error), stack);
    } catch {
      // a lost report must not take the card down with it
    }
  }

  override render(): ReactNode {
    return this.state.failed ? <ErrorCard error={this.state.error} /> : this.props.children;
  }
}

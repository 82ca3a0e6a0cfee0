import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["web/**/*.test.{ts,tsx}", "tests/page/**/*.test.{ts,tsx}"],
    environment: "node",
    restoreMocks: true,
    // A bound on a hung test, not a speed check: rendering whole layouts in jsdom takes a few
    // seconds on a busy machine, past vitest's default of 5 s.
    testTimeout: 30_000,
  },
});

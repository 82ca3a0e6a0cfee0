import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["web/**/*.test.{ts,tsx}", "tests/page/**/*.test.{ts,tsx}"],
    environment: "node",
    restoreMocks: true,
  },
});

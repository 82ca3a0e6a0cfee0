import { describe, expect, test } from "vitest";
import { collectAddress, collectBody } from "./collect";

const settings = { measurementId: "G-AB12", apiSecret: "s3cr/t&x=1", origin: "https://collect.example" };

describe("collectAddress", () => {
  test("the Measurement Protocol path with both keys percent-encoded", () => {
    const url = new URL(collectAddress(settings)!);
    expect(url.origin + url.pathname).toBe("https://collect.example/mp/collect");
    expect(url.search).toBe("?measurement_id=G-AB12&api_secret=s3cr%2Ft%26x%3D1");
    expect([...url.searchParams]).toEqual([["measurement_id", "G-AB12"], ["api_secret", "s3cr/t&x=1"]]);
  });

  test("an origin given with a path or trailing slash is cut to the origin", () => {
    expect(collectAddress({ ...settings, origin: "https://collect.example/some/path/" })).toMatch(/^https:\/\/collect\.example\/mp\/collect\?/);
  });

  test.each([
    { name: "no measurement id", change: { measurementId: "" } },
    { name: "no secret", change: { apiSecret: "" } },
    { name: "no origin", change: { origin: "" } },
    { name: "plain http origin", change: { origin: "http://collect.example" } },
    { name: "not an address", change: { origin: "collect.example" } },
  ])("nothing is sent with $name", ({ change }) => {
    expect(collectAddress({ ...settings, ...change })).toBeNull();
  });
});

describe("collectBody", () => {
  test("client id, then one event with the caller's parameters and the session keys last", () => {
    const body = collectBody("c-1", "log_event", { type: "fed", today: 1 }, "1700000000", 42);
    expect(body).toBe(
      '{"client_id":"c-1","events":[{"name":"log_event","params":' +
        '{"type":"fed","today":1,"session_id":"1700000000","engagement_time_msec":42}}]}',
    );
  });

  test("a caller's session keys do not displace the client's", () => {
    const body = JSON.parse(collectBody("c-1", "x", { session_id: "forged", engagement_time_msec: 0 }, "17", 5));
    expect(body.events[0].params).toEqual({ session_id: "17", engagement_time_msec: 5 });
  });
});

package com.quenral.test;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** Every static call the test host classes receive, as "method arg arg ..." lines. */
public final class Calls {
  private static final List<String> calls = new ArrayList<>();
  private static final Map<String, String> answers = new HashMap<>();

  private Calls() {}

  public static synchronized void add(String method, Object... args) {
    StringBuilder line = new StringBuilder(method);
    for (Object arg : args) {
      line.append(' ');
      line.append(arg instanceof byte[] ? hex((byte[]) arg) : String.valueOf(arg));
    }
    calls.add(line.toString());
  }

  public static synchronized String[] take() {
    String[] out = calls.toArray(new String[0]);
    calls.clear();
    return out;
  }

  /** What a text-returning method answers; null is a valid answer. */
  public static synchronized void setAnswer(String method, String value) {
    answers.put(method, value);
  }

  public static synchronized String answer(String method) {
    return answers.get(method);
  }

  static String hex(byte[] bytes) {
    StringBuilder out = new StringBuilder();
    for (byte b : bytes) out.append(String.format("%02x", b & 0xff));
    return out.toString();
  }
}
